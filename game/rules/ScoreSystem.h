// The run's score. While a roll grows, points tick in at a fixed rate
// (GameSetting's ticks per second), each worth level × multiplier; every K
// ticks of the same roll the multiplier rises by one, and a label ("x2",
// "x3", ...) riding on the roll jerks when it does. A throw or a broken
// shovel stops the ticking and resets the multiplier. A smashed block is
// worth level × 100 at any time and floats its number up from where it was.
// Every change fires OnScoreUpdated with the roll's and the run's points.
//
// One system per run: the game procedure adds a fresh one at every run
// start and removes it on restart, so totals start from 0.
#pragma once

#include "engine/core/Object.h"
#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"
#include "game/entities/EntitySystem.h"
#include "game/rules/ScoreMultipleTextEntity.h"

#include <array>
#include <memory>

namespace game {

class ScoreSystem : public SystemBase {
public:
    static constexpr const char* kMultipleTextAsset = "ScoreMultipleTextEntity";
    static constexpr const char* kBreakScoreTextAsset = "BreakScoreTextEntity";
    /// Points of a broken block, before the level factor.
    static constexpr int kBlockScore = 100;

    ScoreSystem();
    /// Dropped without OnRemove (shutdown, tests): still lets go of its label.
    ~ScoreSystem() override;
    ScoreSystem(const ScoreSystem&) = delete;
    ScoreSystem& operator=(const ScoreSystem&) = delete;

    int ID() const override { return SystemID::ScoreSystem; }
    void OnUpdate(float deltaTime) override;
    void OnRemove() override;

    int TotalScore() const { return totalScore; }
    int ScoreThisRoll() const { return scoreThisRoll; }
    int CurrentScoreMultiple() const { return currentScoreMultiple; }
    bool StartScoring() const { return startScoring; }
    /// The label of the growing roll, once shown; null otherwise.
    ScoreMultipleTextEntity* CurrentScoreMultipleTextEntity() const {
        return currentScoreMultipleTextEntity.Get();
    }
    /// Whether the label is still loading.
    bool MultipleTextLoading() const { return multipleTextLoad.Pending(); }

    /// Adds to the roll's and the run's points and fires OnScoreUpdated.
    void IncreaseScore(int score);

private:
    void OnRollStartGenerate(void* sender, const OnRollStartGenerateEventArgs& e);
    void OnRollEnd(void* sender, const framework::GameEventArgs& e);
    void OnBlockBroken(void* sender, const OnBlockBrokenEventArgs& e);
    void CancelMultipleTextLoad();
    void HideMultipleText();
    static int Level();

    bool startScoring = false;
    int currentScoreMultiple = 1;
    float scoringTimer = 0;  ///< seconds towards the next tick
    int scoreThisRoll = 0;
    int totalScore = 0;
    int multipleIncreaseScoreCount = 0;
    float scoreOncePerSeconds = 0;  ///< seconds per tick
    /// Cancelled with a new roll, the roll's end and the system's removal.
    EntityLoad multipleTextLoad;
    // Owned by the entity manager; reads as null once it is gone.
    engine::Ref<ScoreMultipleTextEntity> currentScoreMultipleTextEntity;
    std::array<framework::Subscription, 4> subscriptions;
};

}  // namespace game
