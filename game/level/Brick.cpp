// Brick: record, restore, switch physics.
#include "game/level/Brick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/SoundUtility.h"

namespace game {

// Holds a brick's built pose and switches it between standing and loose. The pose is local, so
// InitBrick must run while the brick hangs under its wall.
void Brick::InitBrick() {
    if (!rigidbody) rigidbody = gameObject()->GetComponent<engine::Rigidbody>();
    if (!boxCollider) boxCollider = gameObject()->GetComponent<engine::BoxCollider>();
    originLocalPosition = transform()->LocalPosition();
    originLocalRotation = transform()->LocalRotation();
}

// The caller puts the brick back under its original parent first; under another one the same local
// pose lands elsewhere.
void Brick::ResetBrick() {
    transform()->SetLocalPositionAndRotation(originLocalPosition, originLocalRotation);
}

void Brick::EnablePhysics(bool isEnable) {
    // Made kinematic, the body also drops the last fall's motion.
    if (rigidbody) rigidbody->SetIsKinematic(!isEnable);
    if (boxCollider) boxCollider->SetEnabled(isEnable);
}

// Loudness input is the length of the relative velocity: (0, -3, 4) gives 5.
void Brick::OnCollisionEnter(const engine::Collision& collision) {
    SoundUtility::PlayBrickImpact(engine::Magnitude(collision.relativeVelocity));
}

}  // namespace game
