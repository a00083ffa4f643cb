// Runs the balance runs as child processes of the game, a few at a time.
// Each worker gets a fresh data folder and writes its summary there; a worker
// killed by a signal, or gone without a summary, is a failed run ("crash"),
// one that outlives its timeout is killed and failed too ("hang"). Each
// worker runs in its own process group, so a Ctrl-C reaches the tool alone,
// which then kills every worker and returns what finished.
#pragma once

#include "app/balance/RunResult.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace balance {

struct RunJob {
    int level = 0;
    uint32_t seed = 0;
    int variant = 0;                ///< which sweep variant (0: no sweep)
    std::vector<std::string> sets;  ///< the variant's --set arguments
};

struct FarmConfig {
    std::string worker;         ///< the game program (or a stand-in)
    std::string assets;         ///< passed on as --assets when not empty
    bool record = false;        ///< the worker takes --record: keep the failed runs' replays
    bool quickExit = false;     ///< the worker takes --quick-exit: no teardown once the result is out
    std::filesystem::path out;  ///< report folder; replays in out/replays, worker logs in out/logs
    int jobs = 1;
    int framesLimit = 36000;
    double timeoutSeconds = 600;
    bool progressBar = false;  ///< redraw one bar line (a terminal); else one line per run
};

class WorkerFarm {
public:
    explicit WorkerFarm(FarmConfig config) : config(std::move(config)) {}

    /// Plays every job; `finished` hears each result as it comes in. False
    /// when stopped by RequestStop() (the workers still running are killed).
    bool Run(const std::vector<RunJob>& jobs, const std::function<void(const RunResult&)>& finished);

    /// Safe from a signal handler: stop at the next look.
    static void RequestStop();

    /// The worker's command line for one run.
    static std::vector<std::string> Arguments(const FarmConfig& config, const RunJob& job,
                                              const std::filesystem::path& dataDir,
                                              const std::filesystem::path& summary,
                                              const std::filesystem::path& record);
    /// Name of a run's replay (and log) file without extension: "level3-seed7",
    /// "level3-seed7-v2" for a sweep's second variant.
    static std::string RunName(const RunJob& job);
    /// Runs `program --help` and reports whether its text offers `option`;
    /// false if it cannot be run or takes longer than a few seconds.
    static bool Offers(const std::string& program, const std::string& option,
                       const std::filesystem::path& scratch);

private:
    FarmConfig config;
};

}  // namespace balance
