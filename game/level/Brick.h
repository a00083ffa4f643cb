// One brick of a block wall. While the wall stands the brick is kinematic
// with its collider off (the wall's check volume does the work); when the
// wall breaks it becomes a loose physical body. It remembers where it was
// built so the wall can be rebuilt on the next show. Loose, it knocks when it
// lands on something.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Rigidbody;
class BoxCollider;
}  // namespace engine

namespace game {

class Brick : public engine::Behaviour {
public:
    /// Records the current local pose as the brick's origin; finds its own body and
    /// collider when the template names none.
    void InitBrick();
    /// Back to the recorded local pose.
    void ResetBrick();
    /// true: dynamic with the collider on; false: kinematic with the collider off.
    void EnablePhysics(bool isEnable);
    /// A loose brick knocks when it lands on something.
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Template data (objects of the same template); looked up on the brick's own object when absent.
    engine::Rigidbody* rigidbody = nullptr;
    engine::BoxCollider* boxCollider = nullptr;

    engine::Vector3 originLocalPosition{0, 0, 0};
    engine::Quaternion originLocalRotation{1, 0, 0, 0};
};

}  // namespace game
