// Plays a replay's inputs back into the engine at the frames they were
// recorded for, through the same doors they came in by: at the start of each
// frame (the engine's poll stage, where the window hands over its events) the
// queued finger events and the focus and pause changes; during the update,
// from a ReplayDriver standing where the recorded run's player stood, the
// pointers that were fed to the event system. While it exists the window's
// own input is muted. After the replay's last frame it ends the run.
//
// Touches were made on the recorded screen; on a screen of another size
// (a window showing a headless run) their positions are scaled to it, which
// keeps them on the same spot of the UI, laid out by the screen's width.
#pragma once

#include "engine/core/Engine.h"
#include "game/replay/ReplayFile.h"

namespace game {

class ReplayPlayer : public engine::EngineModule {
public:
    explicit ReplayPlayer(ReplayFile replay);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    const ReplayFile& Replay() const { return replay; }

    /// The frame about to run: its finger events, focus and pause changes.
    void Poll() override;
    /// The frame running: its fed pointers (called by ReplayDriver's update).
    void FeedPointers();
    /// Ends the run once the last recorded frame has run.
    void EndFrame() override;
    /// True once every frame of the replay has run.
    bool Finished() const { return finished; }

private:
    engine::Vector2 Scaled(engine::Vector2 p) const;

    ReplayFile replay;
    size_t pollAt = 0;  ///< next frame entry for the poll stage
    size_t feedAt = 0;  ///< next frame entry for the update stage
    bool finished = false;
};

}  // namespace game
