// Difficulty targets per level, from a designer's CSV:
//
//     level,target_median_time_to_pass,min_pass_rate
//     1,14,0.95
//
// (a pass rate as a fraction or as "95%"; '#' starts a comment line). A level
// is off its target when the median time of its passes strays more than
// kTimeTolerance from the target either way (too hard and too easy both spoil
// a rise), or fewer runs pass than the minimum.
#pragma once

#include "app/balance/BalanceStats.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace balance {

struct LevelTarget {
    double medianTime = 0;   ///< game seconds
    double minPassRate = 0;  ///< 0..1
};

/// How one level's figures compare with its target.
struct TargetCheck {
    bool hasTarget = false;
    bool timeOff = false, passOff = false;
    double timeDelta = 0;      ///< median minus target, seconds (0 when never passed)
    double passRateDelta = 0;  ///< pass rate minus the minimum (negative when short)
    bool neverPassed = false;
    bool Off() const { return timeOff || passOff; }
    /// "median 41.2 s is 6.2 s (17.7%) over 35.0 s; pass rate 60% is 20 points under 80%", or "" on target.
    std::string Text(const LevelTarget& target, const LevelStats& stats) const;
};

class Targets {
public:
    static constexpr double kTimeTolerance = 0.10;

    static bool Parse(std::string_view text, Targets& out, std::string& error);
    static bool Load(const std::filesystem::path& file, Targets& out, std::string& error);

    const LevelTarget* For(int level) const;
    TargetCheck Check(const LevelStats& stats) const;
    bool Empty() const { return byLevel_.empty(); }

private:
    std::map<int, LevelTarget> byLevel_;
};

}  // namespace balance
