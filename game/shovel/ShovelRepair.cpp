#include "game/shovel/ShovelRepair.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/entities/LevelSegmentElement.h"
#include "game/shovel/CoinChecker.h"
#include "game/shovel/ShovelBlockOnStickCheck.h"
#include "game/shovel/ShovelBlockWallCheck.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelInvincible.h"
#include "game/shovel/ShovelModel.h"
#include "game/shovel/ShovelModelLoader.h"
#include "game/shovel/ShovelMovement.h"
#include "game/shovel/ShovelPare.h"

#include <array>

namespace game {

namespace {
// The repaired shovel must not stand inside what broke it: the blocks and the
// wall within reach of its checks are knocked away, with their own smash, as
// if the repair had burst through them. What cannot break (a nail) stays; the
// blade is up and the shovel invincible while it passes.
void KnockAwayWhatBrokeIt(engine::Transform* root, const ShovelSetting& setting) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!physics || !root) return;
    std::array<engine::Collider*, 8> found{};
    int n = physics->OverlapSphereNonAlloc(root->Position(), setting.BlockOnStickCheckRadius(), found.data(),
                                           static_cast<int>(found.size()),
                                           engine::LayerMask(engine::Layers::BlockOnStick),
                                           engine::QueryTriggerInteraction::Collide);
    for (int i = 0; i < n; ++i)
        if (auto* block = found[static_cast<size_t>(i)]->gameObject()->GetComponent<KnockableSegmentElement>())
            block->KnockAway();
    // The wall the forward ray met, or the one the shovel has already run into.
    engine::RaycastHit hit;
    n = 0;
    if (physics->Raycast(root->Position(), engine::vec3::forward, hit, setting.ForwardBlockCheckDistance(),
                         engine::LayerMask(engine::Layers::WallBreakChecker), engine::QueryTriggerInteraction::Collide) &&
        hit.collider)
        found[n++] = hit.collider;
    n += physics->OverlapSphereNonAlloc(root->Position(), setting.ForwardBlockCheckDistance(), found.data() + n,
                                        static_cast<int>(found.size()) - n,
                                        engine::LayerMask(engine::Layers::WallBreakChecker),
                                        engine::QueryTriggerInteraction::Collide);
    for (int i = 0; i < n; ++i) {
        if (auto* wall = found[static_cast<size_t>(i)]->gameObject()->GetComponent<KnockableSegmentElement>())
            wall->KnockAway();
    }
}
}  // namespace

void ShovelRepair::OnComponentAttach() {
    EntityComponentBase::OnComponentAttach();
    EntityLogic* entity = owner;
    if (!entity) return;
    if (ShovelModel* model = ShovelModelLoader::ModelOf(entity)) model->ResetBreakPieces();
    entity->RemoveComponent(EntityComponentID::ShovelBroken);
    auto* shovel = dynamic_cast<ShovelEntity*>(entity);
    if (!shovel) return;

    engine::Transform* root = shovel->CachedTransform();
    const auto& setting = shovel->ShovelSetting();
    shovel->AddComponent<ShovelInvincible>(setting);
    shovel->AddComponent(ShovelMovement::Create(root, setting));
    shovel->AddComponent<ShovelPare>(root, setting);
    shovel->AddComponent<CoinChecker>(root, setting);
    // Only the check that fired was removed; never two of either.
    if (!shovel->ContainComponent(EntityComponentID::ShovelBlockWallCheck))
        shovel->AddComponent<ShovelBlockWallCheck>(setting, root);
    if (!shovel->ContainComponent(EntityComponentID::ShovelBlockOnStickCheck))
        shovel->AddComponent<ShovelBlockOnStickCheck>(root, setting);

    KnockAwayWhatBrokeIt(root, *setting);

    if (framework::EventComponent* ev = Framework::Event())
        ev->Fire(this, OnShovelRepairEventArgs::Create(shovel));
    shovel->RemoveComponent(this);
}

}  // namespace game
