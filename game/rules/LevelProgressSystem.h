// How far the shovel has pared this run, against the distance the level
// asks for. Distance counts only while a roll grows (between
// OnRollStartGenerate and OnRollGenerated), at the shovel's move speed; the
// level's distance comes from the level table when the run starts. Progress
// is not clamped: past the goal it reads above 1. The segment generators ask
// it whether the stick they have laid ahead makes up the rest of the level,
// and tell it where the end segment will start; the last stretch of the bar
// then measures the shovel's way to it.
#pragma once

#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

#include <array>

namespace game {

class LevelProgressSystem : public SystemBase {
public:
    LevelProgressSystem();
    LevelProgressSystem(const LevelProgressSystem&) = delete;
    LevelProgressSystem& operator=(const LevelProgressSystem&) = delete;

    int ID() const override { return SystemID::LevelProgressSystem; }
    void OnUpdate(float deltaTime) override;
    void OnRemove() override;

    /// Pared distance over the level's distance until the end segment is on
    /// its way; from then on the rest of the bar runs with the shovel's way to
    /// that segment, so it is full as the end comes under the shovel.
    float CurrentLevelProgress() const;

    /// True once the stick laid ahead of the shovel (`stickAhead` units),
    /// pared, makes up the level's distance: the end segment may follow it.
    bool IsLevelEndDue(float stickAhead) const;
    /// The end segment will start at world z `endZ`.
    void SetLevelEnd(float endZ);

    bool paring = false;
    float paringDistance = 0;         ///< world units pared this run
    float needDistanceThisLevel = 2;  ///< world units; from the level table once the run starts

private:
    void OnGameStarted(void* sender, const OnGameStartedEventArgs& e);
    void OnRollStartGenerate(void* sender, const OnRollStartGenerateEventArgs& e);
    void OnRollGenerated(void* sender, const framework::GameEventArgs& e);
    float ShovelZ() const;
    std::array<framework::Subscription, 4> subscriptions;
    bool endKnown = false;
    float endZ = 0;
    float endFromZ = 0;       ///< the shovel's z when the end became known
    float endFromProgress = 0;
};

}  // namespace game
