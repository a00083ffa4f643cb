/*
 * Keeps two flags, pressed and interactable, and derives the tint of one graphic from them.
 * Pointer events change the first and SetInteractable the second; each change is followed by
 * ApplyTint, which picks the colour afresh.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace engine {

void Button::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
    ApplyTint();
}

// Does not look at interactable_: a non-interactable button still claims these events, and OnEvent
// then drops them.
bool Button::HandlesEvent(EventTriggerType type) const {
    switch (type) {
        case EventTriggerType::PointerDown:
        case EventTriggerType::PointerUp:
        case EventTriggerType::PointerClick:
        case EventTriggerType::Submit:
            return true;
        default:
            return false;
    }
}

void Button::OnEvent(EventTriggerType type, BaseEventData&) {
    if (!interactable_) return;
    switch (type) {
        case EventTriggerType::PointerDown:
            pressed_ = true;
            break;
        case EventTriggerType::PointerUp:
            pressed_ = false;
            break;
        case EventTriggerType::PointerClick:
        case EventTriggerType::Submit:
            onClick.Invoke();
            break;
        default:
            break;
    }
    ApplyTint();
}

// A disabled button may not get the matching release, so the press is dropped here.
void Button::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

void Button::ApplyTint() {
    Graphic* g = Target();
    if (!g) return;
    if (!interactable_)
        g->tint = disabledColor;
    else
        g->tint = pressed_ ? pressedColor : normalColor;
}

}  // namespace engine
