// Tuning of the shovel: speed, throw, probes, invincibility.
#pragma once

#include "engine/core/Math.h"

namespace game {

// Plain tuning record with public fields that the setting loader fills and accessors that reading
// code uses. The initialisers are live values, not placeholders: a field missing from the asset,
// or rejected by the loader, keeps the number given here.
class ShovelSetting {
public:
    float MoveSpeed() const { return moveSpeed; }
    engine::Vector3 ThrowTorqueForce() const { return throwTorqueForce; }
    engine::Vector3 ThrowVelocity() const { return throwVelocity; }
    float RollBottomTangentToHorizontalAngle() const { return rollBottomTangentToHorizontalAngle; }
    float ForwardBlockCheckDistance() const { return forwardBlockCheckDistance; }
    float CoinCheckRadius() const { return coinCheckRadius; }
    float BlockOnStickCheckRadius() const { return blockOnStickCheckRadius; }
    float InvincibleTime() const { return invincibleTime; }
    float InvincibleFlickerInterval() const { return invincibleFlickerInterval; }

    // At the default of 5, a 0.1 second step covers 0.5 units.
    float moveSpeed = 5;  ///< units per second along the shovel's forward
    engine::Vector3 throwTorqueForce{0, 0, 0};
    engine::Vector3 throwVelocity{0, 0, 0};
    float rollBottomTangentToHorizontalAngle = 0;  ///< degrees
    float forwardBlockCheckDistance = 0.3f;
    float coinCheckRadius = 2;
    float blockOnStickCheckRadius = 1.5f;
    float invincibleTime = 3;               ///< seconds
    // With the defaults, 3 seconds of invincibility span 30 intervals of 0.1 seconds.
    float invincibleFlickerInterval = 0.1f;  ///< seconds
};

}  // namespace game
