// What a collision-enter notice tells the receiving object about the contact.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;

/// Seen from the receiver: `collider` and `rigidbody` are the OTHER side.
struct Collision {
    Ref<Collider> collider;    ///< the other collider
    Ref<Rigidbody> rigidbody;  ///< the other collider's body; null for static colliders
    Vector3 point{0, 0, 0};    ///< world contact point
    Vector3 normal{0, 1, 0};   ///< world unit normal, pointing from the other side towards the receiver
    /// Receiver's body velocity minus the other's, just before the step that made the contact.
    Vector3 relativeVelocity{0, 0, 0};

    /// The other collider's object; null once it is gone.
    GameObject* gameObject() const;
};

}  // namespace engine
