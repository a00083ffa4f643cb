// The level is passed. On registration: reports the victory, moves the
// saved level on, keeps the better best score, saves, fires OnLevelPassed
// and opens the result form over the dark backdrop. The form's next button
// runs StartNextLevel: fade to black, close the forms, remove this system,
// and reload the game at the new level, after an interstitial advertisement
// when the level just passed is odd and at least 3.
#pragma once

#include "engine/core/Routine.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

namespace game {

class LevelPassedSystem : public SystemBase {
public:
    /// Seconds of fade to black before the next level loads.
    static constexpr float kNextLevelFadeTime = 0.2f;

    /// `coinsAtRunStart`: the coins the player had when the run began, so
    /// the result shows what this level won.
    explicit LevelPassedSystem(int coinsAtRunStart = 0) : coinsAtRunStart(coinsAtRunStart) {}

    int ID() const override { return SystemID::LevelPassSystem; }
    void OnAdd() override;

    /// The result form's next button. A second press while the routine runs does nothing.
    void StartNextLevel();

    /// The level that was just passed.
    int CurrentLevel() const { return currentLevel; }
    /// Levels after whose pass an interstitial is shown (when one can be).
    static bool ShowsInterstitialAfter(int level) { return level >= 3 && level % 2 == 1; }

private:
    static engine::Routine NextLevel(engine::Handle<LevelPassedSystem> system);

    int currentLevel = 0;
    int coinsAtRunStart = 0;
    bool nextLevelStarted = false;
};

}  // namespace game
