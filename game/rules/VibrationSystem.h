// The phone buzzes as points come in: each score change may vibrate the
// device once, never sooner than GameSetting's vibrationInterval after the
// last buzz, and only while the saved vibration switch is on. Registered
// once at the end of start-up; it outlives restarts and levels.
#pragma once

#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

namespace game {

class VibrationSystem : public SystemBase {
public:
    VibrationSystem() = default;
    VibrationSystem(const VibrationSystem&) = delete;
    VibrationSystem& operator=(const VibrationSystem&) = delete;

    int ID() const override { return SystemID::VibrationSystem; }
    void OnAdd() override;
    void OnRemove() override;

    /// Seconds of game time at the last buzz.
    float LastVibrationTime() const { return lastVibrationTime; }

private:
    void OnScoreUpdated(void* sender, const OnScoreUpdatedEventArgs& e);

    float lastVibrationTime = 0;
    framework::Subscription scoreUpdatedSubscription;
};

}  // namespace game
