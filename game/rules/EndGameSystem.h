// The end of a run. Growing the level's end roll pulls the camera back;
// throwing it makes the camera follow the roll and takes the shovel's play
// components away. The run is then evaluated as soon as a roll opens a coin
// bonus box, or at the latest MaxEndTime after the throw; the shovel
// touching the level's end point evaluates at once. The evaluation removes
// this system (so it happens once per run) and hands over to
// LevelPassedSystem, 2 s later unless it was immediate.
#pragma once

#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

#include <array>
#include <memory>

namespace game {

class EndGameSystem : public SystemBase {
public:
    /// Seconds after the end roll's throw at which the evaluation is forced.
    static constexpr float MaxEndTime = 5.0f;
    /// Seconds between a normal evaluation and the level pass.
    static constexpr float kPassDelay = 2.0f;

    EndGameSystem();
    EndGameSystem(const EndGameSystem&) = delete;
    EndGameSystem& operator=(const EndGameSystem&) = delete;

    int ID() const override { return SystemID::EndGameSystem; }
    void OnUpdate(float deltaTime) override;
    void OnRemove() override;

    void EnterGameEvaluation(bool evaluateImmediately);
    /// Stops the shovel: movement, paring, input and the wall, block and
    /// end point checks go; the coin check and the model stay.
    static void RemoveShovelComponents();

    bool EnterEndGame() const { return enterEndGame; }
    bool EndRollGenerated() const { return endRollGenerated; }
    float ForceEndTimer() const { return forceEndTimer; }

private:
    void OnRollStartGenerate(void* sender, const OnRollStartGenerateEventArgs& e);
    void OnRollGenerated(void* sender, const OnRollGeneratedEventArgs& e);
    void OnPickCoinFromBonusBox(void* sender, const OnPickCoinFromBonusBoxEventArgs& e);
    void OnShovelReachLevelEndPoint(void* sender, const OnShovelReachLevelEndPointEventArgs& e);

    bool enterEndGame = false;
    /// The player's coins when the run started: the level's winnings are the rest.
    int coinsAtRunStart = 0;
    bool endRollGenerated = false;
    float forceEndTimer = 0;  ///< seconds since the end roll's throw
    std::array<framework::Subscription, 4> subscriptions;
};

}  // namespace game
