// A clickable button: runs its onClick listeners on a click (press and release
// on the same button) while interactable, and tints its target graphic while
// pressed. A non-interactable button still takes the touches it is hit by.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TriggerEvent.h"

namespace engine {

using ButtonClickedEvent = CallbackList<>;

class Button : public Behaviour, public IEventHandler {
public:
    ButtonClickedEvent onClick;
    /// The graphic tinted on press; the object's own graphic when unset.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    bool IsPressed() const { return pressed_; }

    bool HandlesEvent(EventTriggerType type) const override;
    void OnEvent(EventTriggerType type, BaseEventData& data) override;

    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;

private:
    Graphic* Target() const;
    void ApplyTint();

    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine
