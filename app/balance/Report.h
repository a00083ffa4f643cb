// Writing a whole report (balance.csv, balance.html, balance-run.json) from
// its rows, the same way after one run and after merging shards, and reading
// one back for a merge.
#pragma once

#include "app/balance/BalanceHtml.h"
#include "app/balance/ReportRun.h"
#include "app/balance/RunResult.h"

#include <filesystem>
#include <string>
#include <vector>

namespace balance {

class Targets;

class Report {
public:
    /// Sorts `rows` (level, variant, seed), rounds them as the CSV shows them,
    /// works out the targets, and writes the three files into `out`.
    static bool Write(const std::filesystem::path& out, std::vector<RunResult> rows, const ReportRun& run,
                      const Targets* targets, std::string& error);
    /// The rows of a CSV this tool wrote for `run` (its sweeps name the extra columns).
    static bool ParseCsv(std::string_view text, const ReportRun& run, std::vector<RunResult>& rows,
                         std::string& error);
    /// Merges the reports in `folders` (the shards of one run, each complete)
    /// into `out`, replays included. False with the reason when they do not
    /// belong together, overlap or leave a shard out.
    static bool Merge(const std::vector<std::filesystem::path>& folders, const std::filesystem::path& out,
                      const Targets* targets, ReportRun& merged, int& rowCount, std::string& error);
};

}  // namespace balance
