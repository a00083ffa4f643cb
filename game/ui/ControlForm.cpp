/*
 * Turns pointer events on the touch area into the game's touch events, with one state per finger.
 * Down either counts a finger and fires, or leaves it Waiting until play may start; OnUpdate then
 * retries the waiting ones. Up fires only for a counted finger, so each up event follows a down
 * event.
 */
#include "game/ui/ControlForm.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/ui/UIUtility.h"

namespace game {

namespace {
int PointerIdOf(const engine::BaseEventData& d) {
    auto* p = dynamic_cast<const engine::PointerEventData*>(&d);
    // An event that is no pointer event is taken as finger 0.
    return p ? p->pointerId : 0;
}
}  // namespace

void ControlForm::OnOpen(const framework::UserData&) {
    fingers.fill(Finger::Up);
    UIUtility::AddEventListener(touchAreaObject, engine::EventTriggerType::PointerDown,
                                [this](engine::BaseEventData& d) { Down(PointerIdOf(d)); });
    UIUtility::AddEventListener(touchAreaObject, engine::EventTriggerType::PointerUp,
                                [this](engine::BaseEventData& d) { Up(PointerIdOf(d)); });
}

void ControlForm::OnClose(bool, const framework::UserData&) {
    UIUtility::RemoveAllEventListener(touchAreaObject);
    // Resetting the states here fires no up event for a finger still held at closing.
    fingers.fill(Finger::Up);
}

void ControlForm::Down(int pointerId) {
    if (pointerId < 0 || pointerId >= kMaxFingers) return;
    Finger& f = fingers[static_cast<size_t>(pointerId)];
    if (f == Finger::Counted) return;  // a lost up: the game already holds this finger
    if (!CommonUtility::CanPlayStart()) {
        f = Finger::Waiting;
        return;
    }
    f = Finger::Counted;
    if (auto* ev = Framework::Event()) ev->Fire(this, OnPlayerTouchDownEventArgs::Create());
}

void ControlForm::Up(int pointerId) {
    if (pointerId < 0 || pointerId >= kMaxFingers) return;
    Finger& f = fingers[static_cast<size_t>(pointerId)];
    const bool counted = f == Finger::Counted;
    // The state is cleared before the check, so a finger lifted while Waiting is forgotten and
    // fires neither event.
    f = Finger::Up;
    if (!counted) return;
    if (auto* ev = Framework::Event()) ev->Fire(this, OnPlayerTouchUpEventArgs::Create());
}

void ControlForm::OnUpdate(float, float) {
    // A finger that the mask (or nothing) took while it came down: pressed
    // again where it is, now that it may reach the touch area.
    if (auto* es = engine::EventSystem::Current()) es->RetrySwallowedPresses();
    if (!CommonUtility::CanPlayStart()) return;
    // Down moves the finger from Waiting to Counted, so this loop fires once for each press.
    for (int id = 0; id < kMaxFingers; ++id)
        if (fingers[static_cast<size_t>(id)] == Finger::Waiting) Down(id);
}

}  // namespace game
