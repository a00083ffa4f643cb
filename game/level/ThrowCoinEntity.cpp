// ThrowCoinEntity: visible while above the fall limit.
#include "game/level/ThrowCoinEntity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void ThrowCoinEntity::OnInit(const framework::UserData& userData) {
    EntityLogic::OnInit(userData);
    // A body set in the template wins; the lookup only fills an empty field.
    if (!rigidbody) rigidbody = gameObject()->GetComponent<engine::Rigidbody>();
}

void ThrowCoinEntity::OnShow(const framework::UserData& userData) {
    EntityLogic::OnShow(userData);
    // Undoes the hiding done by OnUpdate, in case this coin fell out of sight during an earlier
    // show.
    SetVisible(true);
}

void ThrowCoinEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    EntityLogic::OnUpdate(elapseSeconds, realElapseSeconds);
    // Testing Visible() first means SetVisible runs once per fall, not on every frame below the
    // limit.
    if (Visible() && CachedTransform()->Position().y < FallLimitY) SetVisible(false);
}

}  // namespace game
