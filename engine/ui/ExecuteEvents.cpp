/*
 * Finds the object that takes a UI event and delivers it there. ExecuteHierarchy climbs the
 * parents through GetEventHandler, which asks CanHandle at each step, then passes the object found
 * to Execute. Search and delivery apply the same liveness and kind tests to each component.
 */
#include "engine/ui/ExecuteEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <exception>

namespace engine {

namespace {
// Only live, active-and-enabled behaviours take events; plain components are always on.
bool HandlerIsLive(const Component* c) {
    if (c->IsDestroying()) return false;
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->IsActiveAndEnabled();
    return c->gameObject() && c->gameObject()->ActiveInHierarchy();
}
}  // namespace

bool ExecuteEvents::CanHandle(const GameObject* go, EventTriggerType type) {
    if (!go || go->IsDestroying()) return false;
    for (auto& c : go->Components()) {
        auto* h = dynamic_cast<const IEventHandler*>(c.get());
        if (h && HandlerIsLive(c.get()) && h->HandlesEvent(type)) return true;
    }
    return false;
}

bool ExecuteEvents::Execute(GameObject* go, BaseEventData& data, EventTriggerType type) {
    if (!go || go->IsDestroying()) return false;
    bool ran = false;
    // By index: a handler may add components to its own object.
    for (size_t i = 0; i < go->Components().size(); ++i) {
        Component* c = go->Components()[i].get();
        auto* h = dynamic_cast<IEventHandler*>(c);
        // Tested just before each call, so a handler disabled by an earlier one on this object is
        // skipped.
        if (!h || !HandlerIsLive(c) || !h->HandlesEvent(type)) continue;
        // Set before the call, so a handler that throws still counts as having run.
        ran = true;
        try {
            h->OnEvent(type, data);
        } catch (const std::exception& ex) {
            // One faulty listener must not stop the pointer from working.
            Log::Error("UI event {} on '{}' failed: {}", static_cast<int>(type), go->Name(), ex.what());
        }
    }
    return ran;
}

GameObject* ExecuteEvents::GetEventHandler(GameObject* root, EventTriggerType type) {
    for (GameObject* go = root; go;) {
        if (CanHandle(go, type)) return go;
        Transform* parent = go->transform()->Parent();
        // The climb follows transform parents and ends with null above the root.
        go = parent ? parent->gameObject() : nullptr;
    }
    return nullptr;
}

GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, BaseEventData& data, EventTriggerType type) {
    GameObject* target = GetEventHandler(root, type);
    // The result is ignored: the target is returned even if its handlers threw.
    if (target) Execute(target, data, type);
    return target;
}

}  // namespace engine
