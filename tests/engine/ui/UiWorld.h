// A headless world with an event system and helpers that build canvases and
// rectangles in canvas units, plus a recorder of the pointer events each
// object receives.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace curlwood::test {

struct UiEventRecord {
    std::string object;
    engine::EventTriggerType type;
};

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Canvas::SetScreenSize({1080, 1920});
        engine::Canvas::SetSafeInsets({0, 0}, {0, 0});
        eventSystem = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Canvas::SetScreenSize({1080, 1920});
        engine::Canvas::SetSafeInsets({0, 0}, {0, 0});
    }

    engine::Canvas* MakeCanvas(const char* name, int sortingOrder) {
        auto* go = engine::GameObject::Create(name);
        auto* c = go->AddComponent<engine::Canvas>();
        c->SetSortingOrder(sortingOrder);
        return c;
    }

    /// A fixed-size rect with its bottom-left corner at `min` (canvas units) in its parent's rect.
    engine::GameObject* MakeRect(const char* name, engine::Transform* parent, engine::Vector2 min,
                                 engine::Vector2 size, bool withImage = true) {
        auto* go = engine::GameObject::Create(name, parent);
        auto* rt = engine::RectTransform::Of(go);
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(min);
        if (withImage) go->AddComponent<engine::Image>();
        return go;
    }

    /// Records every event kind arriving at `go` through an entry per kind.
    engine::EventTrigger* Record(engine::GameObject* go,
                                 std::initializer_list<engine::EventTriggerType> kinds) {
        auto* trigger = go->GetComponent<engine::EventTrigger>();
        if (!trigger) trigger = go->AddComponent<engine::EventTrigger>();
        std::string name = go->Name();
        for (auto k : kinds)
            trigger->AddEntry(k, [this, name, k](engine::BaseEventData&) { events.push_back({name, k}); });
        return trigger;
    }

    int Count(const std::string& object, engine::EventTriggerType type) const {
        int n = 0;
        for (auto& e : events)
            if (e.object == object && e.type == type) ++n;
        return n;
    }

    void Tap(engine::Vector2 at, int finger = 1) {
        eventSystem->ProcessPointer(finger, engine::PointerPhase::Down, at);
        eventSystem->ProcessPointer(finger, engine::PointerPhase::Up, at);
    }

    engine::EventSystem* eventSystem = nullptr;
    std::vector<UiEventRecord> events;
};

}  // namespace curlwood::test
