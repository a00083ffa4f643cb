// RollImpact: what a thrown roll does to a block or wall.
#include "game/level/RollImpact.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "game/roll/Roll.h"

namespace game {

RollImpact::Verdict RollImpact::Judge(engine::Collider* other, float breakableRollMinRadius,
                                      float breakableRollMinVelocity) {
    if (!other || !other->gameObject() || other->gameObject()->Layer() != engine::Layers::NormalRoll)
        return Verdict::Ignore;
    // The roll's colliders sit on children of the object that carries the Roll.
    engine::Transform* parent = other->transform()->Parent();
    Roll* roll = parent ? parent->gameObject()->GetComponent<Roll>() : nullptr;
    if (!roll || !roll->Rigidbody()) return Verdict::Ignore;
    float speed = engine::Magnitude(roll->Rigidbody()->Velocity());
    if (speed >= breakableRollMinVelocity && roll->radius >= breakableRollMinRadius) return Verdict::Break;
    if (engine::Rigidbody* body = other->AttachedRigidbody()) {
        engine::Vector3 v = body->Velocity();
        if (v.z > 0) {
            v.z = -v.z;
            body->SetVelocity(v);
        }
    }
    return Verdict::Bounce;
}

}  // namespace game
