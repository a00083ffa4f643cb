/*
 * Listens for the player's touch events while attached and keeps a count of fingers that are down.
 * Only the changes from 0 to 1 and back to 0 reach the owner's ShovelPare, which is looked up at
 * that moment and may be absent. Subscribing and unsubscribing are paired through a flag.
 */
#include "game/shovel/ShovelInput.h"

#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventID.h"
#include "game/entities/EntityLogic.h"
#include "game/shovel/ShovelPare.h"

#include <algorithm>

namespace game {

using framework::EventHandler;

void ShovelInput::OnComponentAttach() {
    EntityComponentBase::OnComponentAttach();
    if (framework::EventComponent* ev = Framework::Event()) {
        ev->Subscribe(GameEventID::OnPlayerTouchDown,
                      EventHandler::Bind<&ShovelInput::OnPlayerTouchDown>(this));
        ev->Subscribe(GameEventID::OnPlayerTouchUp, EventHandler::Bind<&ShovelInput::OnPlayerTouchUp>(this));
        subscribed = true;
    }
}

ShovelInput::~ShovelInput() {
    Unsubscribe();
}

void ShovelInput::OnComponentDetach() {
    EntityComponentBase::OnComponentDetach();
    Unsubscribe();
}

// Reached from both the detach hook and the destructor; the flag makes the second call do nothing.
// The handlers are bound from the same method and object as when subscribing, so that they match.
void ShovelInput::Unsubscribe() {
    if (!subscribed) return;
    subscribed = false;
    if (framework::EventComponent* ev = Framework::Event()) {
        ev->Unsubscribe(GameEventID::OnPlayerTouchDown,
                        EventHandler::Bind<&ShovelInput::OnPlayerTouchDown>(this));
        ev->Unsubscribe(GameEventID::OnPlayerTouchUp,
                        EventHandler::Bind<&ShovelInput::OnPlayerTouchUp>(this));
    }
}

// Two fingers give counts 1, 2, 1, 0: paring starts at the first 1 and stops at 0. The count
// changes even without an owner or a ShovelPare.
void ShovelInput::OnPlayerTouchDown(void*, const framework::GameEventArgs&) {
    bool first = touchCount == 0;
    ++touchCount;
    if (!first || !owner) return;
    if (auto* pare = owner->GetComponent<ShovelPare>(EntityComponentID::ShovelPare)) pare->StartPare();
}

void ShovelInput::OnPlayerTouchUp(void*, const framework::GameEventArgs&) {
    // Clamped because a release without a matching press would leave -1; the next press would then
    // not see 0 and paring would not start.
    touchCount = std::max(touchCount - 1, 0);
    if (touchCount != 0 || !owner) return;
    // Also on a surplus release: stopping when not paring does nothing.
    if (auto* pare = owner->GetComponent<ShovelPare>(EntityComponentID::ShovelPare))
        pare->StopPare(false, true);
}

}  // namespace game
