/*
 * Rebuilds a broken shovel's set of components within its own attach call, then takes itself off.
 * The broken marker goes first because ShovelPare checks it on removal and would discard a roll
 * instead of throwing it. The new components share the shovel's root transform and setting, so the
 * rays of ShovelPare start from the same transform that ShovelMovement moves.
 */
#include "game/shovel/ShovelRepair.h"

#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/shovel/CoinChecker.h"
#include "game/shovel/ShovelBlockOnStickCheck.h"
#include "game/shovel/ShovelBlockWallCheck.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelInvincible.h"
#include "game/shovel/ShovelModel.h"
#include "game/shovel/ShovelModelLoader.h"
#include "game/shovel/ShovelMovement.h"
#include "game/shovel/ShovelPare.h"

namespace game {

void ShovelRepair::OnComponentAttach() {
    EntityComponentBase::OnComponentAttach();
    EntityLogic* entity = owner;
    if (!entity) return;
    // While no model is loaded there are no pieces to restore, and the repair carries on without
    // it.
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

    if (framework::EventComponent* ev = Framework::Event())
        ev->Fire(this, OnShovelRepairEventArgs::Create(shovel));
    // Kept last because removal may end this object's life; no member is touched afterwards.
    shovel->RemoveComponent(this);
}

}  // namespace game
