// Writes a run down as it is played: it listens at the engine's input choke
// point (InputRecording) from construction to destruction and keeps every
// event by the frame it takes effect in. The run's settings come in with the
// header record; Finish adds the last frame and gives the whole replay.
#pragma once

#include "engine/platform/InputRecording.h"
#include "game/replay/ReplayFile.h"

namespace game {

class ReplayRecorder : public engine::InputSink {
public:
    /// Starts listening; `header` holds the run's settings (its frames are ignored).
    explicit ReplayRecorder(const ReplayFile& header);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    void OnInput(uint64_t frame, const engine::InputEvent& event) override;

    /// The replay of the run so far, ending after `lastFrame`; events meant
    /// for later frames are left out.
    ReplayFile Finish(uint64_t lastFrame) const;
    /// Finish, written to `path` so that a crash mid-write leaves no torn file.
    bool WriteTo(const std::string& path, uint64_t lastFrame, std::string& error) const;

private:
    ReplayFile file;
    bool dropped = false;       ///< a frame had more events than a replay holds
    bool warnedStage = false;   ///< a pointer came outside the update phase
    bool warnedFinger = false;  ///< a finger or position no replay holds came
};

}  // namespace game
