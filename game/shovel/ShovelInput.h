// Turns touches into paring. Fingers are counted, so paring starts with the
// first finger down and the roll is thrown only when the last one lifts.
#pragma once

#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"
#include "game/entities/EntityComponentBase.h"

#include <array>
#include <cstdint>

namespace game {

class ShovelInput : public EntityComponentBase {
public:
    int ID() const override { return EntityComponentID::ShovelInput; }
    void OnComponentAttach() override;
    void OnComponentDetach() override;

    int32_t TouchCount() const { return touchCount; }

    void OnPlayerTouchDown(void* sender, const OnPlayerTouchDownEventArgs& e);
    void OnPlayerTouchUp(void* sender, const OnPlayerTouchUpEventArgs& e);

private:
    int32_t touchCount = 0;
    // A component dropped while still pending gets no detach hook: these end with it.
    std::array<framework::Subscription, 2> subscriptions;
};

}  // namespace game
