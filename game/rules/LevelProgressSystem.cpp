/*
 * Turns the shovel's speed into a distance, and that distance into the value of the level bar.
 * Roll events switch the paring flag, OnUpdate adds to the sum while the flag is set, and the
 * queries read the sum without changing it. SetLevelEnd moves the bar from measuring pared
 * distance to measuring the shovel's position, starting from the value shown at that moment.
 */
#include "game/rules/LevelProgressSystem.h"

#include "engine/core/Transform.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/data/LevelDistanceTable.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelMovement.h"

#include <algorithm>

namespace game {

LevelProgressSystem::LevelProgressSystem() {
    auto* ev = Framework::Event();
    if (!ev) return;
    subscriptions = {
        ev->Subscribe<&LevelProgressSystem::OnGameStarted>(this),
        ev->Subscribe<&LevelProgressSystem::OnRollStartGenerate>(this),
        ev->Subscribe<OnRollGeneratedEventArgs, &LevelProgressSystem::OnRollGenerated>(this),
        // A break ends the roll without a throw: the counting ends with it.
        ev->Subscribe<OnShovelBrokenEventArgs, &LevelProgressSystem::OnRollGenerated>(this),
    };
}

void LevelProgressSystem::OnRemove() {
    SystemBase::OnRemove();
    subscriptions = {};
}

void LevelProgressSystem::OnGameStarted(void*, const OnGameStartedEventArgs&) {
    // Levels past the table's last row keep the last row's distance.
    needDistanceThisLevel = LevelDistanceTable::GetCompleteDistance(CommonUtility::CurrentLevel());
}

void LevelProgressSystem::OnRollStartGenerate(void*, const OnRollStartGenerateEventArgs&) {
    paring = true;
}

void LevelProgressSystem::OnRollGenerated(void*, const framework::GameEventArgs&) {
    paring = false;
}

// Without a shovel this gives the anchor, so a bar with a known end stands at its anchored value.
float LevelProgressSystem::ShovelZ() const {
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    return shovel && shovel->CachedTransform() ? shovel->CachedTransform()->Position().z : endFromZ;
}

// With 15 of 20 units pared the bar reads 0.75. If the end is then set at z 40 with the shovel at
// z 30, a shovel at z 34 gives 0.75 + 0.25 * 4 / 10 = 0.85.
float LevelProgressSystem::CurrentLevelProgress() const {
    const float pared = paringDistance / needDistanceThisLevel;
    if (!endKnown) return pared;
    const float way = endZ - endFromZ;
    // An end at or behind the anchor leaves no way to divide by, so the bar counts as full.
    if (!(way > 0)) return std::max(pared, 1.0f);
    return endFromProgress + (1 - endFromProgress) * std::max(ShovelZ() - endFromZ, 0.0f) / way;
}

bool LevelProgressSystem::IsLevelEndDue(float stickAhead) const {
    return paringDistance + std::max(stickAhead, 0.0f) >= needDistanceThisLevel;
}

void LevelProgressSystem::SetLevelEnd(float z) {
    // Read before the anchor fields change, because it depends on them. A repeated call therefore
    // goes on from the value shown, without a jump.
    const float now = CurrentLevelProgress();
    // Only a bar that still has a way to go takes the end's distance; a full
    // one goes on counting what is pared.
    if (now >= 1) return;
    endFromProgress = now;
    endFromZ = ShovelZ();
    endZ = z;
    endKnown = true;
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
