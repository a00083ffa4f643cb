#include "game/rules/LevelProgressSystem.h"

#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventID.h"
#include "game/data/LevelDistanceTable.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelMovement.h"

namespace game {

using framework::EventHandler;

LevelProgressSystem::LevelProgressSystem() {
    auto* ev = Framework::Event();
    if (!ev) return;
    ev->Subscribe(GameEventID::OnGameStarted, EventHandler::Bind<&LevelProgressSystem::OnGameStarted>(this));
    ev->Subscribe(GameEventID::OnRollStartGenerate,
                  EventHandler::Bind<&LevelProgressSystem::OnRollStartGenerate>(this));
    ev->Subscribe(GameEventID::OnRollGenerated,
                  EventHandler::Bind<&LevelProgressSystem::OnRollGenerated>(this));
    // A break ends the roll without a throw: the counting ends with it.
    ev->Subscribe(GameEventID::OnShovelBroken, EventHandler::Bind<&LevelProgressSystem::OnRollGenerated>(this));
    subscribed = true;
}

LevelProgressSystem::~LevelProgressSystem() {
    if (subscribed) LevelProgressSystem::OnRemove();
}

void LevelProgressSystem::OnRemove() {
    SystemBase::OnRemove();
    auto* ev = Framework::Event();
    if (!subscribed || !ev) return;
    ev->Unsubscribe(GameEventID::OnGameStarted,
                    EventHandler::Bind<&LevelProgressSystem::OnGameStarted>(this));
    ev->Unsubscribe(GameEventID::OnRollStartGenerate,
                    EventHandler::Bind<&LevelProgressSystem::OnRollStartGenerate>(this));
    ev->Unsubscribe(GameEventID::OnRollGenerated,
                    EventHandler::Bind<&LevelProgressSystem::OnRollGenerated>(this));
    ev->Unsubscribe(GameEventID::OnShovelBroken,
                    EventHandler::Bind<&LevelProgressSystem::OnRollGenerated>(this));
    subscribed = false;
}

void LevelProgressSystem::OnGameStarted(void*, const framework::GameEventArgs&) {
    // Levels past the table's last row keep the last row's distance.
    needDistanceThisLevel = LevelDistanceTable::GetCompleteDistance(CommonUtility::CurrentLevel());
}

void LevelProgressSystem::OnRollStartGenerate(void*, const framework::GameEventArgs&) {
    paring = true;
}

void LevelProgressSystem::OnRollGenerated(void*, const framework::GameEventArgs&) {
    paring = false;
}

void LevelProgressSystem::OnUpdate(float deltaTime) {
    if (!paring) return;
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    if (!shovel) return;
    auto* movement = shovel->GetComponent<ShovelMovement>(EntityComponentID::ShovelMovement);
    if (!movement) return;
    paringDistance += movement->MoveSpeed() * deltaTime;
}

}  // namespace game
