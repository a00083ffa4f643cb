// Command line of curlwood-balance: which levels, how many runs each, where
// the report goes, and how the worker processes are run.
#pragma once

#include "app/balance/Sweep.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace balance {

struct BalanceOptions {
    bool help = false;
    std::vector<int> levels;
    int runs = 20;    ///< runs per level, seeds seedBase .. seedBase + runs - 1
    std::string out;  ///< report folder
    int jobs = 0;     ///< worker processes at once; 0 = one per core
    uint32_t seedBase = 1;
    int framesLimit = 36000;    ///< frames a run may take before it counts as a timeout
    double timeoutSeconds = 0;  ///< wall seconds before a worker counts as hung; 0 = from framesLimit
    std::string worker;         ///< program to run instead of the curlwood beside the tool (tests)
    std::string assets;    ///< asset root the workers play (a designer's changed levels); empty = built in
    bool progress = true;  ///< progress shown on the terminal
    std::vector<Sweep> sweeps;           ///< at most two, crossed
    int shardIndex = 1, shardCount = 1;  ///< --shard I/N: the I-th of N slices of the run list
    std::vector<std::string> merge;      ///< --merge: report folders to merge instead of playing
    std::string targets;                 ///< CSV of difficulty targets per level

    /// The wall-clock bound of one worker: given, or generous for the frames allowed
    /// (a slow sanitizer build plays well under 20 times real time).
    double WorkerTimeout() const;

    /// Parses argv; on a bad argument returns nothing with `error` filled.
    static std::optional<BalanceOptions> Parse(int argc, const char* const* argv, std::string& error);
    static std::string Usage();
};

}  // namespace balance
