/*
 * Each frame casts one ray from the origin against the WallBreakChecker layer and breaks the
 * shovel through ShovelBroken when it hits. It is skipped while a ShovelInvincible is attached,
 * which lets a repaired shovel get clear of the wall.
 */
#include "game/shovel/ShovelBlockWallCheck.h"

#include "engine/core/Transform.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/entities/EntityLogic.h"
#include "game/shovel/ShovelBroken.h"

namespace game {

ShovelBlockWallCheck::ShovelBlockWallCheck(std::shared_ptr<ShovelSetting> shovelSetting,
                                           engine::Transform* checkOriginTrans)
    : shovelSetting(shovelSetting ? std::move(shovelSetting) : std::make_shared<ShovelSetting>()),
      checkOriginTrans(checkOriginTrans) {}

void ShovelBlockWallCheck::OnEntityUpdate(float, float) {
    if (!owner || !checkOriginTrans || owner->ContainComponent(EntityComponentID::ShovelInvincible)) return;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!physics) return;
    // The ray follows the world's forward axis, not the transform's, so turning the origin would
    // not turn the probe. Trigger colliders are asked for explicitly.
    if (physics->Raycast(
            checkOriginTrans->Position(), engine::vec3::forward, shovelSetting->ForwardBlockCheckDistance(),
            engine::LayerMask(engine::Layers::WallBreakChecker), engine::QueryTriggerInteraction::Collide))
        ShovelBroken::BreakShovel(*this);
}

}  // namespace game
