// Questions about the current game (shovel, camera, run started, saved
// level, coins, best score), restart, and the shared runner for staged
// routines that belong to no entity: an object named "Coroutine Handler",
// made on first use, that survives scene changes.
//
// Subsystems ask these questions, so the declaration lives with the base; the
// answers come from the procedures and the saved game, so the definition lives
// in game/flow/CommonUtility.cpp, above the subsystems.
#pragma once

#include "engine/core/Routine.h"

namespace game {

class ShovelEntity;
class CameraEntity;

class CommonUtility {
public:
    static ShovelEntity* GetCurrentShovelEntity();
    static CameraEntity* GetCurrentCameraEntity();
    static bool IsGameStarted();
    /// True once a touch may steer the game: the level is ready or a run is on.
    static bool CanPlayStart();
    static int CoinCount();
    static int BestScore();
    static int CurrentLevel();
    /// How far the run is through this level, 0 at its start, 1 at its distance.
    static float CurrentLevelProgress();
    static void RestartGame();
    /// The shovel broke: the revive-or-restart choice begins.
    static void BeginReviveChoice();
    /// A rewarded ad is ready, so a revive can be offered.
    static bool CanShowRewardAd();

    static engine::RoutineHandle StartCoroutine(engine::Routine routine);
    static void StopCoroutine(engine::RoutineHandle handle);
};

}  // namespace game
