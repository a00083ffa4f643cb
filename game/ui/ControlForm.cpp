/*
 * Turns pointer presses and releases on the touch area into game events, sent with this form as
 * the sender. The listeners exist from opening to closing, and they hold a raw pointer to the
 * form, so they must not outlive it.
 */
#include "game/ui/ControlForm.h"

#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/ui/UIUtility.h"

namespace game {

void ControlForm::OnOpen(const framework::UserData&) {
    UIUtility::AddEventListener(touchAreaObject, engine::EventTriggerType::PointerDown,
                                [this](engine::BaseEventData&) {
                                    // The event component is looked up at each touch, so a touch
                                    // arriving when there is none is dropped.
                                    if (auto* ev = Framework::Event())
                                        ev->Fire(this, OnPlayerTouchDownEventArgs::Create());
                                });
    UIUtility::AddEventListener(touchAreaObject, engine::EventTriggerType::PointerUp,
                                [this](engine::BaseEventData&) {
                                    if (auto* ev = Framework::Event())
                                        ev->Fire(this, OnPlayerTouchUpEventArgs::Create());
                                });
}

void ControlForm::OnClose(bool, const framework::UserData&) {
    UIUtility::RemoveAllEventListener(touchAreaObject);
}

}  // namespace game
