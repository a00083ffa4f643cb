// DIR/balance.html: one self-contained page for designers — pass rate, time
// to pass (with its spread) and score per level as inline SVG charts, and a
// table of the figures. No script and nothing fetched from elsewhere, so it
// opens the same from a mail attachment as from the build machine.
#pragma once

#include "app/balance/RunResult.h"
#include "app/balance/Sweep.h"

#include <filesystem>
#include <string>
#include <vector>

namespace balance {

class Targets;

struct BalanceReportInfo {
    int plannedRuns = 0;       ///< runs the tool set out to play
    bool interrupted = false;  ///< stopped early (Ctrl-C): the page shows what finished
    int jobs = 0;
    double wallSeconds = 0;                ///< the whole tool run
    double gameSeconds = 0;                ///< game time simulated by all workers
    double speedTotal = 0;                 ///< game seconds per wall second, all workers together
    double speedPerCore = 0;               ///< game seconds per wall second of one worker
    double speedPerCpu = 0;                ///< game seconds per processor second of one worker
    std::string replayFolder = "replays";  ///< relative to the page
    std::vector<Sweep> sweeps;             ///< the swept fields; empty: one plain report
    std::vector<Variant> variants;         ///< their combinations, by index - 1
    const Targets* targets = nullptr;      ///< difficulty targets to mark; null: none
};

class BalanceHtml {
public:
    static std::string Page(const std::vector<RunResult>& runs, const BalanceReportInfo& info);
    static bool Write(const std::filesystem::path& path, const std::vector<RunResult>& runs,
                      const BalanceReportInfo& info, std::string& error);
    /// `text` with &, <, >, " and ' written as entities.
    static std::string Escape(const std::string& text);
};

}  // namespace balance
