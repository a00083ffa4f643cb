// The game's HUD and result forms on their authored templates, with a saved
// game of its own (level, coins, best score, vibration) in a scratch folder,
// game events fired as the systems fire them, and fingers that press a UI
// object in the middle of its rectangle through the UI event system.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemEntry.h"
#include "game/data/GameDataSystem.h"
#include "tests/game/ui/UiFormWorld.h"
#include "tests/support/AssetFolder.h"

#include <memory>

namespace curlwood::test {

class HudFormsFixture : public GameFormsFixture {
protected:
    void SetUp() override {
        GameFormsFixture::SetUp();
        gameData = std::make_shared<game::GameDataSystem>(saveFolder.Root());
        game::SystemEntry::AddSystem(gameData);
    }
    void SetLevel(int level) { gameData->Data().level = level; }

    /// Delivers the event now, as the game's systems' queued events arrive in a frame.
    template <typename Args, typename... A>
    void Fire(A... a) {
        game::Framework::Event()->FireNow(nullptr, Args::Create(a...));
    }

    /// A finger down and up in the middle of the object's rectangle.
    static void Tap(engine::GameObject* target) {
        auto* rect = target->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        engine::Vector2 at = rect->ScreenRect().Center();
        auto* events = engine::EventSystem::Current();
        ASSERT_NE(events, nullptr);
        events->ProcessPointer(1, engine::PointerPhase::Down, at);
        events->ProcessPointer(1, engine::PointerPhase::Up, at);
    }

    /// World-space distance between the pivots of two UI objects.
    static float Distance(const engine::Component* a, const engine::Component* b) {
        return engine::Magnitude(a->transform()->Position() - b->transform()->Position());
    }

    AssetFolder saveFolder;
    std::shared_ptr<game::GameDataSystem> gameData;
};

}  // namespace curlwood::test
