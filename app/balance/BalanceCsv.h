// DIR/balance.csv: a header and one row per run, ordered by level and seed,
// for spreadsheets and scripts.
#pragma once

#include "app/balance/RunResult.h"
#include "app/balance/Sweep.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace balance {

/// What a report adds to the plain columns: one column per swept field (the
/// run's value), and with targets a last column saying how the run's level
/// (under the run's variant) misses its target, empty when on it.
struct CsvExtras {
    std::vector<Sweep> sweeps;
    std::vector<Variant> variants;  ///< by index - 1
    bool targets = false;
    std::map<std::pair<int, int>, std::string> offTarget;  ///< (level, variant) -> how it is off
};

class BalanceCsv {
public:
    static std::string Header(const CsvExtras& extras);
    static std::string Row(const RunResult& run, const CsvExtras& extras);
    static std::string Text(const std::vector<RunResult>& runs, const CsvExtras& extras);
    static bool Write(const std::filesystem::path& path, const std::vector<RunResult>& runs,
                      const CsvExtras& extras, std::string& error);
    /// The fields of one CSV line, quotes undone.
    static std::vector<std::string> Fields(std::string_view line);
    /// A value written as a CSV field (quoted when it needs it).
    static std::string Quoted(const std::string& s);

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
