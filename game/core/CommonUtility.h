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
    static void RestartGame();

    static engine::RoutineHandle StartCoroutine(engine::Routine routine);
    static void StopCoroutine(engine::RoutineHandle handle);
};

}  // namespace game
