// curlwood-balance: plays levels many times with the bot, in parallel worker
// processes of the game, and writes the balance report (CSV, HTML, replays
// of the failed runs).
#include "app/balance/BalanceCsv.h"
#include "app/balance/BalanceHtml.h"
#include "app/balance/BalanceOptions.h"
#include "app/balance/Report.h"
#include "app/balance/Targets.h"
#include "app/balance/WorkerFarm.h"
#include "engine/core/AssetPath.h"
#include "game/data/ContentOverrides.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;
using namespace balance;

namespace {

// Only passes the request on, as little may be done inside a signal handler. The report is written
// by main once farm.Run has returned.
void OnSignal(int) {
    WorkerFarm::RequestStop();
}

/// The game program beside this tool.
std::string GameBesideTool() {
    // The link leads to the program file itself, so the game is found whatever the current folder
    // is. If it cannot be read, the bare name is left, which the access check in main looks up in
    // the current folder.
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "curlwood";
    return (self.parent_path() / "curlwood").string();
}

/// Earlier replays would pass for failures of this report.
void ClearReplays(const fs::path& folder) {
    // A folder that cannot be opened yields no entries, and a file that cannot be removed is
    // passed over. The name test below spares files that are not named like replays.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("level", 0) == 0 && name.find("-seed") != std::string::npos &&
            entry.path().extension() == ".txt")
            fs::remove(entry.path(), ec);
    }
}

}  // namespace

// Exit codes: 0 for a finished job, 1 when a merge or a write fails, 2 when the arguments or what
// they point to cannot be used, 130 when the runs were stopped early. When playing, the targets,
// swept values, worker and assets are checked before the report folder is touched, so a mistake
// there leaves an earlier report as it was.
int main(int argc, char** argv) {
    std::string error;
    auto parsed = BalanceOptions::Parse(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "curlwood-balance: %s\n", error.c_str());
        return 2;
    }
    const BalanceOptions& o = *parsed;
    if (o.help) {
        std::fputs(BalanceOptions::Usage().c_str(), stdout);
        return 0;
    }

    Targets targets;
    if (!o.targets.empty() && !Targets::Load(o.targets, targets, error)) {
        std::fprintf(stderr, "curlwood-balance: --targets %s\n", error.c_str());
        return 2;
    }
    const Targets* targetsUsed = o.targets.empty() ? nullptr : &targets;

    // Merging needs no worker, levels or assets, so it is done before any of them are looked at.
    if (!o.merge.empty()) {
        std::vector<fs::path> folders(o.merge.begin(), o.merge.end());
        ReportRun merged;
        int rows = 0;
        if (!Report::Merge(folders, o.out, targetsUsed, merged, rows, error)) {
            std::fprintf(stderr, "curlwood-balance: --merge: %s\n", error.c_str());
            return 1;
        }
        std::printf("Merged %zu shards, %d runs. Report: %s, %s\n", folders.size(), rows,
                    (fs::path(o.out) / "balance.csv").c_str(), (fs::path(o.out) / "balance.html").c_str());
        return 0;
    }
    if (targetsUsed && o.shardCount > 1) {
        std::fprintf(stderr,
                     "curlwood-balance: a shard holds only part of each level's runs: give --targets to the "
                     "--merge that joins the shards\n");
        return 2;
    }

    // Every swept value is checked against the file it changes before a worker starts.
    const std::vector<Variant> variants = Variants(o.sweeps);
    const std::string assetRoot =
        o.assets.empty() ? engine::AssetPath::Root() : (fs::path(o.assets)).string();
    for (const Variant& v : variants) {
        // A fresh set of overrides per variant, holding the values of both sweeps together when
        // two are crossed.
        game::ContentOverrides check;
        for (const std::string& set : v.Sets(o.sweeps))
            if (!check.Add(assetRoot, set, error)) {
                std::fprintf(stderr, "curlwood-balance: --sweep %s\n", error.c_str());
                return 2;
            }
    }

    FarmConfig config;
    config.worker = o.worker.empty() ? GameBesideTool() : o.worker;
    // access takes the name as a path and does not search PATH, so a plain program name means a
    // file in the current folder.
    if (access(config.worker.c_str(), X_OK) != 0) {
        std::fprintf(
            stderr,
            "curlwood-balance: cannot run the game program '%s' (build it, or name one with --worker)\n",
            config.worker.c_str());
        return 2;
    }
    config.out = o.out;
    if (!o.assets.empty()) {
        std::error_code dirError;
        if (!fs::is_directory(fs::path(o.assets) / "Game", dirError)) {
            std::fprintf(stderr, "curlwood-balance: --assets '%s' holds no Game folder\n", o.assets.c_str());
            return 2;
        }
        // The workers run in folders of their own: they need the folder by its full name.
        config.assets = fs::absolute(o.assets, dirError).string();
    }
    std::error_code ec;
    fs::create_directories(config.out / "replays", ec);
    if (ec) {
        std::fprintf(stderr, "curlwood-balance: cannot make the report folder '%s': %s\n", o.out.c_str(),
                     ec.message().c_str());
        return 1;
    }
    ClearReplays(config.out / "replays");
    fs::remove_all(config.out / "logs", ec);

    // One list in one order, whatever the shard: the I-th shard takes every N-th job from the I-th on,
    // so each shard gets a share of every level's long and short runs.
    std::vector<RunJob> jobs;
    // index counts through the full list, also past the jobs of other shards. With two levels, one
    // variant and 3 runs, shard 2/4 takes indexes 1 and 5: the first level's second seed and the
    // second level's third. The slices fit together only if each machine is given the same levels,
    // runs and sweeps, which Report::Merge checks.
    size_t index = 0;
    for (int level : o.levels)
        for (const Variant& v : variants)
            for (int r = 0; r < o.runs; ++r, ++index)
                if (static_cast<int>(index % static_cast<size_t>(o.shardCount)) == o.shardIndex - 1)
                    jobs.push_back({level, o.seedBase + static_cast<uint32_t>(r), v.index, v.Sets(o.sweeps)});
    // Happens when the shard's number is above the length of the list: 3 runs leave nothing for
    // shard 4/4.
    if (jobs.empty()) {
        std::fprintf(stderr, "curlwood-balance: shard %d/%d holds no runs (there are only %zu)\n",
                     o.shardIndex, o.shardCount, index);
        return 2;
    }
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1. Workers beyond
    // the number of jobs would have nothing to do: 16 cores and 5 jobs give 5 workers.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    config.jobs = std::min<int>(o.jobs > 0 ? o.jobs : static_cast<int>(cores), static_cast<int>(jobs.size()));
    config.framesLimit = o.framesLimit;
    config.timeoutSeconds = o.WorkerTimeout();
    config.progressBar = o.progress && isatty(STDOUT_FILENO);
    config.record = WorkerFarm::Offers(config.worker, "--record", config.out / ".work");
    config.quickExit = WorkerFarm::Offers(config.worker, "--quick-exit", config.out / ".work");
    if (!config.record)
        std::printf("note: '%s' cannot record replays (no --record); failed runs keep none\n",
                    config.worker.c_str());

    // Until this point Ctrl-C simply ends the tool; from here on it asks the farm to stop, so that
    // the finished runs still get their report. The zeroed flags leave SA_RESTART off, so a
    // blocking call can return when a signal interrupts it.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
    // Output piped into a pager that quits must not kill the tool and orphan its workers.
    signal(SIGPIPE, SIG_IGN);

    std::string shardText =
        o.shardCount > 1 ? ", shard " + std::to_string(o.shardIndex) + "/" + std::to_string(o.shardCount)
                         : "";
    if (variants.size() > 1)
        std::printf("curlwood-balance: %zu levels x %zu variants x %d runs, %zu runs%s, %d workers\n",
                    o.levels.size(), variants.size(), o.runs, jobs.size(), shardText.c_str(), config.jobs);
    else
        std::printf("curlwood-balance: %zu levels x %d runs = %zu runs%s, %d workers\n", o.levels.size(),
                    o.runs, jobs.size(), shardText.c_str(), config.jobs);
    std::fflush(stdout);

    const fs::path csv = config.out / "balance.csv";
    const fs::path html = config.out / "balance.html";
    std::vector<RunResult> results;
    bool writeFailed = false;
    // Results come in as workers finish them. Sorting a copy gives the table the same order
    // however the workers raced.
    auto sorted = [&results] {
        std::vector<RunResult> s = results;
        std::sort(s.begin(), s.end());
        return s;
    };
    CsvExtras extras;
    extras.sweeps = o.sweeps;
    extras.variants = variants;
    extras.targets = targetsUsed != nullptr;
    // The table is kept whole after every run, so a stop at any point leaves what finished.
    if (!BalanceCsv::Write(csv, {}, extras, error)) {
        // The first write has no rows: a table that cannot be written ends the tool before any run
        // is played.
        std::fprintf(stderr, "curlwood-balance: %s\n", error.c_str());
        return 1;
    }
    const auto begin = std::chrono::steady_clock::now();
    WorkerFarm farm(config);
    // Each result is stored before the write is tried, so a failed write loses no row. The write
    // is tried again after every run, but the message is printed just once, and writeFailed stays
    // set even if a later write succeeds.
    bool complete = farm.Run(jobs, [&](const RunResult& r) {
        results.push_back(r);
        if (!BalanceCsv::Write(csv, sorted(), extras, error) && !writeFailed) {
            std::fprintf(stderr, "\ncurlwood-balance: %s\n", error.c_str());
            writeFailed = true;
        }
    });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    BalanceReportInfo info;
    info.plannedRuns = static_cast<int>(jobs.size());
    info.interrupted = !complete;
    info.jobs = config.jobs;
    info.wallSeconds = wall;
    double processSeconds = 0, loopSeconds = 0, cpuSeconds = 0;
    for (const RunResult& r : results) {
        info.gameSeconds += r.gameSeconds;
        processSeconds += r.processSeconds;
        loopSeconds += r.workerSeconds;
        cpuSeconds += r.cpuSeconds;
    }
    // With 1200 game seconds from 4 workers in 10 wall seconds, 40 process seconds and 20
    // processor seconds, the speeds are 120, 30 and 60. A zero divisor, as when no run finished,
    // gives 0.
    info.speedTotal = wall > 0 ? info.gameSeconds / wall : 0;
    info.speedPerCore = processSeconds > 0 ? info.gameSeconds / processSeconds : 0;
    info.speedPerCpu = cpuSeconds > 0 ? info.gameSeconds / cpuSeconds : 0;
    std::vector<RunResult> rows = sorted();
    // Report::Write takes its figures from this record, not from info, and stores it with the
    // report, where Merge reads it to match shards.
    ReportRun run;
    run.levels = o.levels;
    run.runs = o.runs;
    run.seedBase = o.seedBase;
    run.framesLimit = o.framesLimit;
    run.sweeps = o.sweeps;
    run.shardIndex = o.shardIndex;
    run.shardCount = o.shardCount;
    run.plannedRuns = info.plannedRuns;
    run.complete = complete;
    run.jobs = config.jobs;
    run.gameSeconds = info.gameSeconds;
    run.wallSeconds = wall;
    run.processSeconds = processSeconds;
    run.cpuSeconds = cpuSeconds;
    // Writes the table once more, now with the target marks worked out, along with the page and
    // the run record. A failure does not return here, so the summary below is still printed.
    if (!Report::Write(config.out, rows, run, targetsUsed, error)) {
        std::fprintf(stderr, "curlwood-balance: %s\n", error.c_str());
        writeFailed = true;
    }

    int passed = 0;
    for (const RunResult& r : rows) passed += r.passed ? 1 : 0;
    if (!complete)
        std::printf("Stopped: %zu of %zu runs finished; the report covers those.\n", rows.size(),
                    jobs.size());
    std::printf("%d of %zu runs passed. Report: %s, %s\n", passed, rows.size(), csv.c_str(), html.c_str());
    // Per core by the workers' wall time (what a run took on this machine, loaded as it
    // was) and by their processor time (what a core of their own would give).
    std::printf(
        "Speed: %.0f game seconds in %.1f wall seconds: %.0fx real time in total, %.0fx per core "
        "(%.0fx per processor second; %.0fx inside the frame loop, without process start-up)\n",
        info.gameSeconds, wall, info.speedTotal, info.speedPerCore, info.speedPerCpu,
        loopSeconds > 0 ? info.gameSeconds / loopSeconds : 0.0);
    // 130 is the shell's code for a program ended by SIGINT, 128 + 2. It serves for the other stop
    // signals too and goes before a write failure.
    if (!complete) return 130;
    return writeFailed ? 1 : 0;
}
