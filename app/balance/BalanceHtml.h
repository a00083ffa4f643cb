// DIR/balance.html: one self-contained page for designers — pass rate, time
// to pass (with its spread) and score per level as inline SVG charts, and a
// table of the figures. No script and nothing fetched from elsewhere, so it
// opens the same from a mail attachment as from the build machine.
#pragma once

#include "app/balance/RunResult.h"

#include <filesystem>
#include <string>
#include <vector>

namespace balance {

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
