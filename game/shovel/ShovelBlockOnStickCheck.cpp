/*
 * Each frame during which the shovel is paring, tests a sphere around the origin for colliders on
 * the BlockOnStick layer and hands itself to ShovelBroken::BreakShovel on a hit. The cheap reasons
 * to do nothing are tested first, so the physics query runs only when a hit would count.
 */
#include "game/shovel/ShovelBlockOnStickCheck.h"

#include "engine/core/Transform.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/entities/EntityLogic.h"
#include "game/shovel/ShovelBroken.h"
#include "game/shovel/ShovelPare.h"

namespace game {

ShovelBlockOnStickCheck::ShovelBlockOnStickCheck(engine::Transform* checkOriginTrans,
                                                 std::shared_ptr<ShovelSetting> shovelSetting)
    : checkOriginTrans(checkOriginTrans),
      shovelSetting(shovelSetting ? std::move(shovelSetting) : std::make_shared<ShovelSetting>()) {}

void ShovelBlockOnStickCheck::OnEntityUpdate(float, float) {
    if (!owner || !checkOriginTrans || owner->ContainComponent(EntityComponentID::ShovelInvincible)) return;
    // Looked up anew each frame because ShovelBroken removes ShovelPare; with it gone this check
    // stays idle.
    auto* pare = owner->GetComponent<ShovelPare>(EntityComponentID::ShovelPare);
    if (!pare || !pare->Paring()) return;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!physics) return;
    int found = physics->OverlapSphereNonAlloc(
        checkOriginTrans->Position(), shovelSetting->BlockOnStickCheckRadius(), cacheCollider.data(),
        static_cast<int>(cacheCollider.size()), engine::LayerMask(engine::Layers::BlockOnStick));
    // Must stay the last step: BreakShovel removes this very component from its entity.
    if (found > 0) ShovelBroken::BreakShovel(*this);
}

}  // namespace game
