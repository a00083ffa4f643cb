// Per-level figures of a balance run: how often a level was passed, the
// spread of its times to pass and of its scores, and why runs failed.
#pragma once

#include "app/balance/RunResult.h"

#include <map>
#include <string>
#include <vector>

namespace balance {

/// Smallest, quartiles and largest of a set of values (all zero when empty).
struct Spread {
    int count = 0;
    double min = 0, q1 = 0, median = 0, q3 = 0, max = 0, mean = 0;
    /// Quartiles by linear interpolation between the sorted values.
    static Spread Of(std::vector<double> values);
};

struct LevelStats {
    int level = 0;
    int runs = 0;
    int passed = 0;
    Spread timeToPass;  ///< passed runs only
    Spread fullBarToEnd;  ///< passed runs whose bar was seen full
    Spread score;       ///< every run
    double coinsMean = 0, rollsMean = 0, blocksMean = 0, breaksMean = 0;
    int revives = 0;
    std::map<std::string, int> causes;  ///< failed runs by cause
    double PassRate() const { return runs > 0 ? static_cast<double>(passed) / runs : 0.0; }
};

class BalanceStats {
public:
    /// One entry per level that has runs, in level order.
    static std::vector<LevelStats> PerLevel(const std::vector<RunResult>& runs);
};

}  // namespace balance
