// A replay: everything a run needs to be played again frame for frame — the
// seed, the fixed step, the screen the touches were made on, the procedure
// and level, the saved game the run started from, how the local ad network
// behaved, the run's last frame — and every input that reached the game, by
// the frame it took effect in.
//
// The file is small text, one line per frame that had input, so a person can
// read (and trim) it in an editor:
//
//   curlwood replay 1
//   seed 4
//   fixed-dt 0.0166666992
//   screen 1080 1920
//   procedure game
//   level 3 chosen              (chosen with --level, or saved: the save's own)
//   save {"level":1,"coinCount":0,"bestScore":0,"vibrationOn":true}
//   ads ok auto-close           (or manual: a person closes the house ads)
//   editor-mode off
//   last-frame 1500
//   frames
//   61 pointer 0 down 540 576
//   241 pointer 0 up 540 576; pointer 0 down 540 576
//   end
//
// The save is the record as the game writes it, on one line, so it carries
// whatever the save holds. Events: "touch F began|moved|stationary|ended|canceled X Y" (queued for
// Input), "pointer F down|move|up|cancel X Y" (fed to the event system),
// "focus on|off", "pause on|off". Numbers are written so they read back to
// the same bits.
//
// A file is read whole and checked before anything plays: a wrong header or
// format version, a bad line, frames out of order or past the last frame, a
// missing "end", bytes that are not text, or a file over kMaxFileSize are
// refused with the file name, the line and what is wrong.
#pragma once

#include "engine/core/Math.h"
#include "engine/platform/InputRecording.h"
#include "game/data/GameDataSystem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ReplayFile {
    static constexpr int kFormatVersion = 1;
    /// An hour of a person dragging a finger every frame is a few megabytes.
    static constexpr size_t kMaxFileSize = 32u << 20;
    static constexpr size_t kMaxLineLength = 4096;
    static constexpr size_t kMaxEventsPerFrame = 64;
    static constexpr uint64_t kMaxFrames = 100000000;
    /// The fixed step a replay may have: from a thousandth of a second (a
    /// 1000 Hz run) to a twentieth (a 20 Hz run). Steps of 1/12 s and more
    /// never finish the start-up: the level's first segments are still not
    /// in when its 5 s watchdog ends the run.
    static constexpr float kMinFixedDt = 0.001f;
    static constexpr float kMaxFixedDt = 0.05f;
    /// Game time a replay may span (last frame times step): a day.
    static constexpr double kMaxGameSeconds = 86400;
    /// Fingers and pointers the engine tracks.
    static constexpr int kMaxFinger = 9;
    /// Further than any screen reaches, in pixels.
    static constexpr float kMaxCoordinate = 1e6f;

    struct Frame {
        uint64_t frame = 0;
        std::vector<engine::InputEvent> events;
    };

    uint32_t seed = 1;
    float fixedDt = 1.0f / 60.0f;        ///< seconds per frame
    engine::Vector2 screen{1080, 1920};  ///< pixels the touches were made on
    bool testProcedure = false;          ///< the test procedure instead of the game
    int level = 1;
    bool levelChosen = false;  ///< --level: played instead of the save's level
    GameDataSystem::GameData save;
    std::string ads = "ok";  ///< the local ad network's fault mode
    bool adsAutoClose = true;
    bool editorMode = false;
    uint64_t lastFrame = 0;
    std::vector<Frame> frames;  ///< ascending, each with at least one event

    /// The file's text.
    std::string Write() const;
    /// Reads `bytes` (named `fileName` in messages) into `out`; on a refusal
    /// answers false, leaves `out` as it was and says why in `error`.
    static bool Parse(std::string_view bytes, const std::string& fileName, ReplayFile& out,
                      std::string& error);
    /// Reads the file at `path` (refusing one over kMaxFileSize unread) and parses it.
    static bool Load(const std::string& path, ReplayFile& out, std::string& error);
};

}  // namespace game
