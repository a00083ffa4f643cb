// What follows a broken shovel. Registered by the break (one system per
// break, so a run can be revived more than once): it reports the failure,
// darkens the screen, turns the HUD to its failure look and, 1.3 s after the
// break, opens the retry form with two choices. Watching a rewarded
// advertisement repairs the shovel where it broke and the run goes on with
// its score and progress; restarting fades to black and reloads the level.
// Either way the system removes itself.
#pragma once

#include "engine/core/Routine.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"

namespace game {

class ReviveSystem : public SystemBase {
public:
    /// Seconds of dark screen before the HUD changes, then before the retry form.
    static constexpr float kDarkenTime = 1.0f;
    static constexpr float kReviveStyleTime = 0.3f;
    /// Seconds of fade to black before a restart reloads the level.
    static constexpr float kRestartFadeTime = 0.2f;

    int ID() const override { return SystemID::ReviveSystem; }
    void OnAdd() override;
    void OnRemove() override;

    /// The retry form's restart: fade to black, close the forms, reload the level.
    void Restart();
    /// The rewarded advertisement was watched to the end: repair and go on.
    void Revive();
    /// The retry form's revive: shows a rewarded advertisement when one is
    /// ready and revives when it reports the reward. The form's countdown
    /// holds while the advertisement is up and runs on if it ends without the
    /// reward; a second tap while one is up is ignored.
    void RequestRevive();

private:
    static engine::Routine ShowRetryForm(engine::Handle<ReviveSystem> system);

    engine::RoutineHandle formRoutine{};
    bool restarting = false;
    /// A rewarded advertisement asked for and not yet answered.
    bool adShowing = false;
};

}  // namespace game
