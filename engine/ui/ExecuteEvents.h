// Delivery of UI events to handler components. A handler is any component
// that implements IEventHandler; the nearest object upwards from the target
// that has an active handler for the kind takes the event, and every such
// handler on that object receives it. No handler up to the root: dropped.
#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

class GameObject;

class IEventHandler {
public:
    virtual ~IEventHandler() = default;
    /// True when this component takes events of `type` (it then stops the search upwards).
    virtual bool HandlesEvent(EventTriggerType type) const = 0;
    virtual void OnEvent(EventTriggerType type, BaseEventData& data) = 0;
};

class ExecuteEvents {
public:
    /// True when `go` has an active, enabled component handling `type`.
    static bool CanHandle(const GameObject* go, EventTriggerType type);
    /// Runs the event on every handler of `type` on `go` itself; true when one ran.
    static bool Execute(GameObject* go, BaseEventData& data, EventTriggerType type);
    /// The nearest object from `root` upwards (itself included) that handles `type`, or null.
    static GameObject* GetEventHandler(GameObject* root, EventTriggerType type);
    /// Executes on GetEventHandler(root, type); returns the object that took it, or null.
    static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data, EventTriggerType type);
};

}  // namespace engine
