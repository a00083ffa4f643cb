// One row of the balance report: what a worker's run came to. Read from the
// worker's JSON summary, or made up by the tool for a worker that crashed
// or hung and left none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace balance {

struct RunResult {
    /// A longer cause is cut to this many bytes, on a character boundary.
    static constexpr size_t kMaxCauseBytes = 64;

    int level = 0;
    uint32_t seed = 0;
    int variant = 0;  ///< the sweep variant it played (0: no sweep)
    bool passed = false;
    std::string cause;       ///< why it failed; empty when passed
    double timeToPass = -1;  ///< game seconds; -1 when not passed
    double fullBarToEnd = -1;  ///< game seconds from the bar first full to the pass; -1 when unknown
    int score = 0;
    int coins = 0;
    int rollsThrown = 0;
    int blocksBroken = 0;
    int breaks = 0;
    int revives = 0;
    uint64_t frames = 0;
    double gameSeconds = 0;     ///< game time the worker simulated
    double workerSeconds = 0;   ///< wall time inside the worker's frame loop
    double processSeconds = 0;  ///< wall time of the worker process, start-up and exit included
    double cpuSeconds = 0;      ///< processor time the worker used (user and system)
    bool replayKept = false;    ///< its replay file is in the report's replays folder

    /// Its replay's file name without extension: "level3-seed7", "level3-seed7-v2".
    static std::string FileName(int level, uint32_t seed, int variant);
    /// The order of a report's rows: level, then variant, then seed.
    bool operator<(const RunResult& o) const;

    /// A failed run the worker could not report itself ("crash", "hang").
    static RunResult Failed(int level, uint32_t seed, std::string cause);
    /// Reads a worker's summary. False with `error` set when `text` is not one
    /// JSON object with the expected fields; `out` is then left alone.
    static bool FromSummary(std::string_view text, RunResult& out, std::string& error);
};

}  // namespace balance
