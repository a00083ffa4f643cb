// DIR/balance-run.json: what a report was made of (levels, runs, seeds,
// sweeps, which shard) and what it cost, so that the shards of one run can be
// checked against each other and merged into the report one run would give.
#pragma once

#include "app/balance/Sweep.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace balance {

struct ReportRun {
    std::vector<int> levels;
    int runs = 0;
    uint32_t seedBase = 1;
    int framesLimit = 0;
    std::vector<Sweep> sweeps;
    int shardIndex = 1, shardCount = 1;
    int plannedRuns = 0;
    bool complete = true;
    int jobs = 0;
    double gameSeconds = 0, wallSeconds = 0, processSeconds = 0, cpuSeconds = 0;

    static constexpr const char* kFileName = "balance-run.json";
    std::string ToJson() const;
    static bool FromJson(std::string_view text, ReportRun& out, std::string& error);
    bool Write(const std::filesystem::path& folder, std::string& error) const;
    static bool Read(const std::filesystem::path& folder, ReportRun& out, std::string& error);
    /// True when `o` is another shard of the same run (same levels, runs, seeds, limit and sweeps).
    bool SameRunAs(const ReportRun& o) const;
};

}  // namespace balance
