// The game procedure: current from the end of the launch to the end of the
// program. Entering it registers the basic systems and runs the staged
// start-up (game scene, loading and mask forms, shader warm-up, settings and
// table, shovel and camera, HUD forms, level generators, OnGameReady). The
// first touch starts a run; RestartGame (level passed, or revive declined)
// drops the run's systems, the shovel and the camera and runs the reload.
//
// Levels 1 and 2 use the wood-stick generator and start with the shovel
// already moving, waiting for a touch; from level 3 the random generator is
// used, start-up waits for a touch with the shovel at rest, and a run after
// a reload starts at once. Level 1 alone shows the control tip at start-up.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/event/Subscription.h"
#include "framework/procedure/ProcedureBase.h"
#include "game/core/GameEventArgs.h"
#include "game/entities/EntitySystem.h"
#include "game/roll/RollPool.h"

#include <functional>
#include <memory>

namespace game {

class ShovelEntity;
class CameraEntity;
class LoadingForm;

class ProcedureGame : public framework::ProcedureBase {
public:
    /// `playLevel` > 0 plays that level instead of the saved one (GameDataSystem::PlayLevel).
    explicit ProcedureGame(int playLevel = 0) : playLevel(playLevel) {}

    void OnEnter(framework::ProcedureManager& owner) override;
    void OnLeave(framework::ProcedureManager& owner, bool isShutdown) override;

    ShovelEntity* CurrentShovelEntity() const { return currentShovelEntity.Get(); }
    CameraEntity* CurrentCameraEntity() const { return currentCameraEntity.Get(); }
    bool IsGameStarted() const { return isGameStarted; }
    /// Ready for a touch, or in a run: not in the middle of start-up or a reload.
    bool IsPlayable() const { return isReady || isGameStarted; }

    void AddBasicSystem();
    void TryStartGame();
    void RestartGame();
    void LoadShovel(std::function<void()> onComplete);
    void LoadCamera(std::function<void()> onComplete);

    /// Levels below this use the wood-stick generator and a moving shovel.
    static constexpr int FirstRandomLevel = 3;

private:
    struct StartUpState {
        // Weak: the form belongs to the form manager and may be gone by any later frame.
        engine::Ref<LoadingForm> loadingForm;
        int level = 0;
        bool sceneLoadComplete = false;
        bool isShaderWarmUp = false;
        bool settingsLoadComplete = false;
        bool tablesLoadComplete = false;
        bool shovelLoaded = false;
        bool cameraLoaded = false;
        bool levelSegmentsLoadComplete = false;
        bool levelSceneLoadComplete = false;
    };
    struct ReloadState {
        int level = 0;
        bool shovelLoaded = false;
        bool cameraLoaded = false;
        bool levelSegmentsLoadComplete = false;
        bool levelSceneLoadComplete = false;
    };

    engine::Routine StartUp(std::shared_ptr<StartUpState> state);
    engine::Routine Reload(std::shared_ptr<ReloadState> state);
    /// Adds the level's generator and the scene generator; the flags are set on completion.
    void LoadLevel(int level, std::function<void()> segmentsDone, std::function<void()> sceneDone);
    void AttachReadyMovement();
    void FireGameReady();
    void OnPlayerTouchDown(void* sender, const OnPlayerTouchDownEventArgs& e);

    engine::Ref<ShovelEntity> currentShovelEntity;
    engine::Ref<CameraEntity> currentCameraEntity;
    // The shows whose callbacks write into this procedure: they go with it.
    EntityLoad shovelLoad;
    EntityLoad cameraLoad;
    bool isGameStarted = false;
    // Between OnGameReady and the run's start (or a restart): the only time a
    // touch may start a run. A touch that slips through while start-up or a
    // reload is still loading would start a run on a shovel that is not shown
    // yet, or start it a second time when the reload starts it itself.
    bool isReady = false;
    int playLevel = 0;
    // Spare rolls made while the level loads, handed to the roll keeper when
    // the run starts (it owns them from then on and destroys them with the run).
    RollPool levelRolls;
    framework::Subscription touchDownSubscription;
};

}  // namespace game
