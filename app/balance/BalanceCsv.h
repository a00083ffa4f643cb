// DIR/balance.csv: a header and one row per run, ordered by level and seed,
// for spreadsheets and scripts.
#pragma once

#include "app/balance/RunResult.h"

#include <filesystem>
#include <string>
#include <vector>

namespace balance {

class BalanceCsv {
public:
    static const char* Header();
    /// One row, no line end. Text fields are quoted when they need it.
    static std::string Row(const RunResult& run);
    /// The whole file: header and rows, each line ending in '\n'.
    static std::string Text(const std::vector<RunResult>& runs);
    /// Writes Text(runs) to `path` through a temporary file renamed into
    /// place, so an interrupted write never leaves half a table.
    static bool Write(const std::filesystem::path& path, const std::vector<RunResult>& runs,
                      std::string& error);
};

}  // namespace balance
