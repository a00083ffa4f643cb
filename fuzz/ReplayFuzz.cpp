// Replay files (--replay): any bytes either are refused with a message or
// read into a replay that keeps its promises (frames in order, none past
// the last, events within their bounds) and that writes out to text which
// reads back to the very same replay.
#include "fuzz/FuzzSupport.h"
#include "game/replay/ReplayFile.h"

#include <cmath>

using namespace curlwood::fuzz;
using game::ReplayFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog log;
    ReplayFile replay;
    std::string error;
    if (!ReplayFile::Parse(Bytes(data, size), "fuzz.txt", replay, error)) {
        Check(error.rfind("replay fuzz.txt: ", 0) == 0, "a refusal that does not name the file");
        return 0;
    }
    Check(error.empty(), "an accepted replay with an error");
    Check(replay.lastFrame >= 1 && replay.lastFrame <= ReplayFile::kMaxFrames, "an impossible last frame");
    Check(std::isfinite(replay.fixedDt) && replay.fixedDt > 0, "an impossible step");
    uint64_t previous = 0;
    for (const ReplayFile::Frame& f : replay.frames) {
        Check(f.frame > previous && f.frame <= replay.lastFrame, "frames out of order or past the last");
        previous = f.frame;
        Check(!f.events.empty() && f.events.size() <= ReplayFile::kMaxEventsPerFrame,
              "a frame's events unbounded");
        for (const engine::InputEvent& e : f.events) {
            Check(e.finger >= 0 && e.finger <= ReplayFile::kMaxFinger, "a finger out of range");
            Check(e.phase >= 0 && e.phase <= 4, "a phase out of range");
            Check(std::isfinite(e.position.x) && std::isfinite(e.position.y),
                  "a position that is not a number");
        }
    }
    const std::string text = replay.Write();
    ReplayFile again;
    Check(ReplayFile::Parse(text, "fuzz.txt", again, error), "a written replay does not read back");
    Check(again.Write() == text, "a written replay reads back different");
    return 0;
}
