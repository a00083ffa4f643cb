/*
 * Turns a block check's hit into the broken state: BreakShovel adds the component, and attaching
 * it announces the break, strips the running parts and opens the revive choice.
 */
#include "game/shovel/ShovelBroken.h"

#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/CommonUtility.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelModel.h"
#include "game/shovel/ShovelModelLoader.h"

#include <memory>

namespace game {

void ShovelBroken::BreakShovel(EntityComponentBase& check) {
    EntityLogic* entity = check.ownerEntity();
    if (!entity) return;
    entity->AddComponent<ShovelBroken>();
    // The pieces fly back against the run, as if the shovel had hit something.
    if (ShovelModel* model = ShovelModelLoader::ModelOf(entity))
        model->EnableBreakEffect(engine::Vector3(0, 0, -1));
    // Comes last, so `check` is not used after its removal.
    entity->RemoveComponent(&check);
}

void ShovelBroken::OnComponentAttach() {
    EntityComponentBase::OnComponentAttach();
    if (framework::EventComponent* ev = Framework::Event())
        ev->Fire(this, OnShovelBrokenEventArgs::Create(dynamic_cast<ShovelEntity*>(owner)));
    if (owner) {
        // ShovelInput is not removed here; it looks up ShovelPare at each touch and does nothing
        // while that is gone.
        owner->RemoveComponent(EntityComponentID::ShovelMovement);
        owner->RemoveComponent(EntityComponentID::ShovelPare);
        owner->RemoveComponent(EntityComponentID::CoinChecker);
    }
    CommonUtility::BeginReviveChoice();
}

}  // namespace game
