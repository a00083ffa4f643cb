// A pointer-event trigger that does not swallow what it has no listener for:
// an event of a kind without an entry goes on to the nearest ancestor that
// handles that kind. So a child can take clicks while a touch area behind it
// still gets the presses and drags. With isStopAllEventPropagate it acts
// like the plain trigger.
#pragma once

#include "engine/ui/EventTrigger.h"

namespace engine {
class GameObject;
}

namespace game {

class PropagateEventTrigger : public engine::EventTrigger {
public:
    /// When true, nothing is passed on to ancestors.
    bool isStopAllEventPropagate = false;

    /// The UI object of the parent transform, or null at a root.
    engine::GameObject* GetParentObject() const;
    /// True when some entry has that kind (the first match ends the scan).
    bool CheckIsEventTriggerTypeRegister(engine::EventTriggerType type) const;

    void OnPointerEnter(engine::PointerEventData& d) override;
    void OnPointerExit(engine::PointerEventData& d) override;
    void OnPointerDown(engine::PointerEventData& d) override;
    void OnPointerUp(engine::PointerEventData& d) override;
    void OnPointerClick(engine::PointerEventData& d) override;
    void OnDrag(engine::PointerEventData& d) override;
    void OnDrop(engine::PointerEventData& d) override;
    void OnScroll(engine::PointerEventData& d) override;
    void OnUpdateSelected(engine::BaseEventData& d) override;
    void OnSelect(engine::BaseEventData& d) override;
    void OnDeselect(engine::BaseEventData& d) override;
    void OnMove(engine::AxisEventData& d) override;
    void OnInitializePotentialDrag(engine::PointerEventData& d) override;
    void OnBeginDrag(engine::PointerEventData& d) override;
    void OnEndDrag(engine::PointerEventData& d) override;
    void OnSubmit(engine::BaseEventData& d) override;
    void OnCancel(engine::BaseEventData& d) override;

private:
    /// Listeners of `type` when there are any; otherwise the event goes up the hierarchy.
    void Handle(engine::EventTriggerType type, engine::BaseEventData& data);
};

}  // namespace game
