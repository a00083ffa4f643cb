// STAND-INS for game systems that are not built yet (the run's score,
// progress, end-of-run, revive and roll-manager systems, vibration, and the
// level generators). Each sits under its real SystemID so the procedures' add and
// remove sequences run as they will; the generators' loads complete in a
// later frame. Replace each alias with the real class as it lands.
#pragma once

#include "game/core/LaterFrameCallbacks.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

namespace game {

template <int Id>
class PendingSystem : public SystemBase {
public:
    int ID() const override { return Id; }
};

template <int Id>
class PendingLevelGenerator : public SystemBase {
public:
    int ID() const override { return Id; }
    void LoadLevelInitialSegments(std::function<void()> onComplete) { later.Add(std::move(onComplete)); }
    void LoadInitialLevelScene(std::function<void()> onComplete) { later.Add(std::move(onComplete)); }
    void OnUpdate(float) override {
        if (avaliable) later.Run();
    }

private:
    LaterFrameCallbacks later;
};

using ScoreSystem = PendingSystem<SystemID::ScoreSystem>;
using LevelProgressSystem = PendingSystem<SystemID::LevelProgressSystem>;
using EndGameSystem = PendingSystem<SystemID::EndGameSystem>;
using GeneratedRollManageSystem = PendingSystem<SystemID::GeneratedRollManageSystem>;
using VibrationSystem = PendingSystem<SystemID::VibrationSystem>;
using ReviveSystem = PendingSystem<SystemID::ReviveSystem>;
using InfinityWoodStickLevelGeneratorSystem =
    PendingLevelGenerator<SystemID::InfinityWoodStickLevelGeneratorSystem>;
using RandomLevelGeneratorSystem = PendingLevelGenerator<SystemID::RandomLevelGeneratorSystem>;
using LevelSceneGeneratorSystem = PendingLevelGenerator<SystemID::LevelSceneGeneratorSystem>;

}  // namespace game
