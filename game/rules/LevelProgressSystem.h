// How far the shovel has pared this run, against the distance the level
// asks for. Distance counts only while a roll grows (between
// OnRollStartGenerate and OnRollGenerated), at the shovel's move speed; the
// level's distance comes from the level table when the run starts. Progress
// is not clamped: past the goal it reads above 1. The segment generators
// read the two fields to know when the end segment is due.
#pragma once

#include "framework/event/EventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

namespace game {

class LevelProgressSystem : public SystemBase {
public:
    LevelProgressSystem();
    /// Dropped without OnRemove (shutdown, tests): still unsubscribes.
    ~LevelProgressSystem() override;
    LevelProgressSystem(const LevelProgressSystem&) = delete;
    LevelProgressSystem& operator=(const LevelProgressSystem&) = delete;

    int ID() const override { return SystemID::LevelProgressSystem; }
    void OnUpdate(float deltaTime) override;
    void OnRemove() override;

    float CurrentLevelProgress() const { return paringDistance / needDistanceThisLevel; }

    bool paring = false;
    float paringDistance = 0;         ///< world units pared this run
    float needDistanceThisLevel = 2;  ///< world units; from the level table once the run starts

private:
    void OnGameStarted(void* sender, const framework::GameEventArgs& e);
    void OnRollStartGenerate(void* sender, const framework::GameEventArgs& e);
    void OnRollGenerated(void* sender, const framework::GameEventArgs& e);
    bool subscribed = false;
};

}  // namespace game
