/*
 * Turns touch events into paring: the first finger down starts it and the last one up stops it,
 * with touchCount tracking those between.
 */
#include "game/shovel/ShovelInput.h"

#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/entities/EntityLogic.h"
#include "game/shovel/ShovelPare.h"

#include <algorithm>

namespace game {

void ShovelInput::OnComponentAttach() {
    EntityComponentBase::OnComponentAttach();
    framework::EventComponent* ev = Framework::Event();
    // A second attach must not subscribe again, or each touch would count twice.
    if (!ev || subscriptions.front()) return;
    subscriptions = {ev->Subscribe<&ShovelInput::OnPlayerTouchDown>(this),
                     ev->Subscribe<&ShovelInput::OnPlayerTouchUp>(this)};
}

void ShovelInput::OnComponentDetach() {
    EntityComponentBase::OnComponentDetach();
    subscriptions = {};
}

void ShovelInput::OnPlayerTouchDown(void*, const OnPlayerTouchDownEventArgs&) {
    // With two fingers the count runs 0, 1, 2, 1, 0: paring starts at the first step and stops at
    // the last.
    bool first = touchCount == 0;
    ++touchCount;
    if (!first || !owner) return;
    if (auto* pare = owner->GetComponent<ShovelPare>(EntityComponentID::ShovelPare)) pare->StartPare();
}

void ShovelInput::OnPlayerTouchUp(void*, const OnPlayerTouchUpEventArgs&) {
    // Without the floor a stray release would leave -1, and the next touch would not count as the
    // first.
    touchCount = std::max(touchCount - 1, 0);
    if (touchCount != 0 || !owner) return;
    // Also on a surplus release: stopping when not paring does nothing.
    if (auto* pare = owner->GetComponent<ShovelPare>(EntityComponentID::ShovelPare))
        pare->StopPare(false, true);
}

}  // namespace game
