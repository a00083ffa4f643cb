/*
 * Reads per-level targets from CSV text and holds a level's statistics against them. Load reads
 * the file and Parse turns it into a table by level, refusing the whole file at the first bad row.
 * Check looks its level up through For and records how far the median time and the pass rate are
 * off; TargetCheck::Text then words that result, and needs the same target and statistics the
 * check was made with.
 */
#include "app/balance/Targets.h"

#include "app/balance/BalanceCsv.h"
#include "app/balance/TextFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace balance {

namespace {

// The whole text must be used up by the number, so "12s" fails, as do an empty field and infinity.
// The output is overwritten even on failure.
bool Number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// Dropping the carriage return at the end lets files with Windows line ends parse like others.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    size_t i = s.find_first_not_of(" \t");
    return i == std::string::npos ? std::string() : s.substr(i);
}

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

bool Targets::Parse(std::string_view text, Targets& out, std::string& error) {
    Targets t;
    size_t start = 0;
    int lineNo = 0;
    bool header = false;
    // A last line without a newline is still read; start then moves to one past the size, which
    // ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNo;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = BalanceCsv::Fields(line);
        for (std::string& s : f) s = Trim(s);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        // Only the first row that is neither blank nor a comment may hold column names. If it is
        // not a header, it falls through and is read as data.
        if (!header) {
            header = true;
            if (f.size() == 3 && f[0] == "level") continue;  // the column names
        }
        if (f.size() != 3)
            return fail("a row is level,target_median_time_to_pass,min_pass_rate (3 fields, not " +
                        std::to_string(f.size()) + ")");
        double level = 0, time = 0, rate = 0;
        // The range is checked before the cast to int further down, and comparing with floor turns
        // away levels such as 2.5.
        if (!Number(f[0], level) || level < 1 || level > 1000000 || level != std::floor(level))
            return fail("'" + f[0] + "' is not a level number");
        if (!Number(f[1], time) || time <= 0) return fail("'" + f[1] + "' is not a time in seconds above 0");
        std::string r = f[2];
        // The percent sign decides the scale: "80%" is checked against 100 and stored as 0.8,
        // while a plain "80" is refused for being above 1.
        bool percent = !r.empty() && r.back() == '%';
        if (percent) r.pop_back();
        if (!Number(Trim(r), rate) || rate < 0 || rate > (percent ? 100 : 1))
            return fail("'" + f[2] + "' is not a pass rate (0 to 1, or 0% to 100%)");
        if (percent) rate /= 100;
        int id = static_cast<int>(level);
        if (t.byLevel_.count(id)) return fail("level " + f[0] + " has a target already");
        t.byLevel_[id] = {time, rate};
    }
    if (t.byLevel_.empty()) {
        error = "the file holds no targets";
        return false;
    }
    out = std::move(t);
    return true;
}

bool Targets::Load(const std::filesystem::path& file, Targets& out, std::string& error) {
    std::string text, why;
    if (!TextFile::Read(file, text, why)) {
        error = "cannot read the targets '" + file.string() + "': " + why;
        return false;
    }
    if (!Parse(text, out, why)) {
        error = file.string() + ": " + why;
        return false;
    }
    return true;
}

// The pointer leads into this object's own table, so it must not outlive the object. Null means
// the level has no target.
const LevelTarget* Targets::For(int level) const {
    auto it = byLevel_.find(level);
    return it == byLevel_.end() ? nullptr : &it->second;
}

TargetCheck Targets::Check(const LevelStats& stats) const {
    TargetCheck c;
    const LevelTarget* t = For(stats.level);
    if (!t) return c;
    c.hasTarget = true;
    c.passRateDelta = stats.PassRate() - t->minPassRate;
    // The small margin keeps a rounding error in the subtraction from marking a rate that meets
    // its target. A rate above the target is never off.
    c.passOff = c.passRateDelta < -1e-9;
    // Without a single pass there is no median to compare, so the time counts as off and timeDelta
    // is left unset.
    if (stats.timeToPass.count == 0) {
        c.neverPassed = true;
        c.timeOff = true;
    } else {
        c.timeDelta = stats.timeToPass.median - t->medianTime;
        // The tolerance is a share of the target time and works both ways: passing too fast is off
        // just like passing too slowly.
        c.timeOff = std::fabs(c.timeDelta) > t->medianTime * kTimeTolerance;
    }
    return c;
}

// Gives empty text when nothing is off. A median of 75 against a target of 60 reads "median 75.0 s
// is 15.0 s (25.0%) over 60.0 s". The division relies on a target time above 0, which Parse
// enforces.
std::string TargetCheck::Text(const LevelTarget& target, const LevelStats& stats) const {
    std::string s;
    if (timeOff) {
        if (neverPassed)
            s = "never passed (target median " + Fixed(target.medianTime, 1) + " s)";
        else
            s = "median " + Fixed(stats.timeToPass.median, 1) + " s is " + Fixed(std::fabs(timeDelta), 1) +
                " s (" + Fixed(std::fabs(timeDelta) / target.medianTime * 100, 1) + "%) " +
                (timeDelta > 0 ? "over " : "under ") + Fixed(target.medianTime, 1) + " s";
    }
    // passRateDelta is negative here, so the sign is turned: 0.7 against 0.8 reads as 10 points
    // under 80%.
    if (passOff) {
        if (!s.empty()) s += "; ";
        s += "pass rate " + Fixed(stats.PassRate() * 100, 0) + "% is " + Fixed(-passRateDelta * 100, 0) +
             " points under " + Fixed(target.minPassRate * 100, 0) + "%";
    }
    return s;
}

}  // namespace balance
