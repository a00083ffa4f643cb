/*
 * Boils single runs down to figures per level. PerLevel groups the runs by level, parts passes
 * from failures, and hands the collected times and scores to Spread::Of, which sorts them and
 * reads off the quartiles. Runs are grouped by level alone, so a caller with swept variants passes
 * in the runs of one variant at a time.
 */
#include "app/balance/BalanceStats.h"

#include <algorithm>

namespace balance {

Spread Spread::Of(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    // Interpolates at position q * (n - 1): for 10, 20, 30, 50 and q = 0.25 that is 0.75, giving
    // 10 + 10 * 0.75 = 17.5. The min keeps hi in range when there is a single value.
    auto at = [&v](double q) {
        double pos = q * static_cast<double>(v.size() - 1);
        size_t lo = static_cast<size_t>(pos);
        size_t hi = std::min(lo + 1, v.size() - 1);
        return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
    };
    s.count = static_cast<int>(v.size());
    s.min = v.front();
    s.max = v.back();
    s.q1 = at(0.25);
    s.median = at(0.5);
    s.q3 = at(0.75);
    double sum = 0;
    for (double x : v) sum += x;
    s.mean = sum / static_cast<double>(v.size());
    return s;
}

std::vector<LevelStats> BalanceStats::PerLevel(const std::vector<RunResult>& runs) {
    // A level enters the map with its first run, so s.runs is at least 1 in the divisions below.
    // The pointers refer into the caller's vector.
    std::map<int, std::vector<const RunResult*>> byLevel;
    for (const RunResult& r : runs) byLevel[r.level].push_back(&r);
    std::vector<LevelStats> out;
    for (const auto& [level, list] : byLevel) {
        LevelStats s;
        s.level = level;
        s.runs = static_cast<int>(list.size());
        std::vector<double> times, scores, fullBar;
        double coins = 0, rolls = 0, blocks = 0, breaks = 0;
        for (const RunResult* r : list) {
            if (r->passed) {
                ++s.passed;
                times.push_back(r->timeToPass);
                if (r->fullBarToEnd >= 0) fullBar.push_back(r->fullBarToEnd);
            } else {
                ++s.causes[r->cause.empty() ? "unknown" : r->cause];
            }
            scores.push_back(r->score);
            coins += r->coins;
            rolls += r->rollsThrown;
            blocks += r->blocksBroken;
            breaks += r->breaks;
            s.revives += r->revives;
        }
        s.timeToPass = Spread::Of(std::move(times));
        s.fullBarToEnd = Spread::Of(std::move(fullBar));
        s.score = Spread::Of(std::move(scores));
        s.coinsMean = coins / s.runs;
        s.rollsMean = rolls / s.runs;
        s.blocksMean = blocks / s.runs;
        s.breaksMean = breaks / s.runs;
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace balance
