/*
 * Routes UI events either to this trigger's own entries or up the hierarchy. The overrides do
 * nothing but name their event kind and call Handle, which makes the choice for that kind alone.
 * With only a PointerClick entry, for example, a click runs here while a PointerDown goes on to
 * the parent.
 */
#include "game/ui/PropagateEventTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ExecuteEvents.h"

namespace game {

using engine::EventTriggerType;

engine::GameObject* PropagateEventTrigger::GetParentObject() const {
    // Both steps are checked: there may be no transform, and a root transform has no parent.
    engine::Transform* parent = transform() ? transform()->Parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

bool PropagateEventTrigger::CheckIsEventTriggerTypeRegister(EventTriggerType type) const {
    return HasEntry(type);
}

void PropagateEventTrigger::Handle(EventTriggerType type, engine::BaseEventData& data) {
    // An event handled here ends here; ancestors do not get it as well.
    if (CheckIsEventTriggerTypeRegister(type)) {
        Execute(type, data);
        return;
    }
    // The search starts at the parent, because starting at this object would find this trigger
    // again and call Handle without end. The stop flag matters only at this point, so own entries
    // still run when it is set.
    engine::GameObject* parent = GetParentObject();
    if (parent && !isStopAllEventPropagate) engine::ExecuteEvents::ExecuteHierarchy(parent, data, type);
}

// This and the following overrides replace the plain trigger's handlers. A kind whose override
// were missing would not reach Handle and so would not be passed on.
void PropagateEventTrigger::OnPointerEnter(engine::PointerEventData& d) {
    Handle(EventTriggerType::PointerEnter, d);
}
void PropagateEventTrigger::OnPointerExit(engine::PointerEventData& d) {
    Handle(EventTriggerType::PointerExit, d);
}
void PropagateEventTrigger::OnPointerDown(engine::PointerEventData& d) {
    Handle(EventTriggerType::PointerDown, d);
}
void PropagateEventTrigger::OnPointerUp(engine::PointerEventData& d) {
    Handle(EventTriggerType::PointerUp, d);
}
void PropagateEventTrigger::OnPointerClick(engine::PointerEventData& d) {
    Handle(EventTriggerType::PointerClick, d);
}
void PropagateEventTrigger::OnDrag(engine::PointerEventData& d) {
    Handle(EventTriggerType::Drag, d);
}
void PropagateEventTrigger::OnDrop(engine::PointerEventData& d) {
    Handle(EventTriggerType::Drop, d);
}
void PropagateEventTrigger::OnScroll(engine::PointerEventData& d) {
    Handle(EventTriggerType::Scroll, d);
}
void PropagateEventTrigger::OnUpdateSelected(engine::BaseEventData& d) {
    Handle(EventTriggerType::UpdateSelected, d);
}
void PropagateEventTrigger::OnSelect(engine::BaseEventData& d) {
    Handle(EventTriggerType::Select, d);
}
void PropagateEventTrigger::OnDeselect(engine::BaseEventData& d) {
    Handle(EventTriggerType::Deselect, d);
}
// Axis data, like pointer data, goes through Handle as a reference to its base, so the listener
// receives the original object with its full type.
void PropagateEventTrigger::OnMove(engine::AxisEventData& d) {
    Handle(EventTriggerType::Move, d);
}
void PropagateEventTrigger::OnInitializePotentialDrag(engine::PointerEventData& d) {
    Handle(EventTriggerType::InitializePotentialDrag, d);
}
void PropagateEventTrigger::OnBeginDrag(engine::PointerEventData& d) {
    Handle(EventTriggerType::BeginDrag, d);
}
void PropagateEventTrigger::OnEndDrag(engine::PointerEventData& d) {
    Handle(EventTriggerType::EndDrag, d);
}
void PropagateEventTrigger::OnSubmit(engine::BaseEventData& d) {
    Handle(EventTriggerType::Submit, d);
}
void PropagateEventTrigger::OnCancel(engine::BaseEventData& d) {
    Handle(EventTriggerType::Cancel, d);
}

}  // namespace game
