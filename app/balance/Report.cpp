/*
 * Writes a report folder from a set of rows, and joins the folders of several shards into one.
 * Write is the shared end of both ways: a played run hands it live rows, while Merge reads each
 * folder's run record and table, has ParseCsv turn the tables back into rows, adds up the totals
 * and then calls Write itself. Speeds, target marks and page thus come from the same code either
 * way. Merge checks the records of all folders against each other before it makes the output
 * folder.
 */
#include "app/balance/Report.h"

#include "app/balance/BalanceCsv.h"
#include "app/balance/BalanceStats.h"
#include "app/balance/Targets.h"
#include "app/balance/TextFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <system_error>

namespace balance {

namespace fs = std::filesystem;

namespace {

// Puts a time through text and back, so 12.346 becomes 12.35. Times from live runs then give the
// same medians and target checks as times read from a table with two decimals.
double AsWritten(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", seconds);
    return std::strtod(buf, nullptr);
}

// An empty text has to be refused by itself, as strtoll would leave end on the terminator and give
// 0. A number too large for long long comes back as its limit, which lies outside the bounds used
// here, so errno is not needed.
bool WholeField(const std::string& s, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || !end || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

bool Report::Write(const fs::path& out, std::vector<RunResult> rows, const ReportRun& run,
                   const Targets* targets, std::string& error) {
    std::error_code ec;
    fs::create_directories(out, ec);
    for (RunResult& r : rows)
        if (r.passed) r.timeToPass = AsWritten(r.timeToPass);
    std::sort(rows.begin(), rows.end());
    CsvExtras extras;
    extras.sweeps = run.sweeps;
    extras.variants = Variants(run.sweeps);
    BalanceReportInfo info;
    info.sweeps = run.sweeps;
    if (!run.sweeps.empty()) info.variants = extras.variants;
    info.targets = targets;
    if (targets) {
        extras.targets = true;
        // Each variant is measured by itself: PerLevel looks only at the level and would blend the
        // runs of different swept values into one median. For is dereferenced only for a level
        // that Check found off its target.
        for (const Variant& v : extras.variants) {
            std::vector<RunResult> mine;
            for (const RunResult& r : rows)
                if (r.variant == v.index) mine.push_back(r);
            for (const LevelStats& l : BalanceStats::PerLevel(mine)) {
                TargetCheck c = targets->Check(l);
                if (c.Off()) extras.offTarget[{l.level, v.index}] = c.Text(*targets->For(l.level), l);
            }
        }
    }
    info.plannedRuns = run.plannedRuns;
    info.interrupted = !run.complete;
    info.jobs = run.jobs;
    info.wallSeconds = run.wallSeconds;
    info.gameSeconds = run.gameSeconds;
    // Worked out from the totals, so a merged report gets the speed of all runs together and not a
    // mean of the shards' speeds.
    info.speedTotal = run.wallSeconds > 0 ? run.gameSeconds / run.wallSeconds : 0;
    info.speedPerCore = run.processSeconds > 0 ? run.gameSeconds / run.processSeconds : 0;
    info.speedPerCpu = run.cpuSeconds > 0 ? run.gameSeconds / run.cpuSeconds : 0;
    // Stops at the first failure, whose text is left in error. The run record comes last, so it is
    // written only once the table and the page are.
    return BalanceCsv::Write(out / "balance.csv", rows, extras, error) &&
           BalanceHtml::Write(out / "balance.html", rows, info, error) && run.Write(out, error);
}

bool Report::ParseCsv(std::string_view text, const ReportRun& run, std::vector<RunResult>& rows,
                      std::string& error) {
    std::vector<Variant> variants = Variants(run.sweeps);
    std::vector<std::string> lines;
    size_t start = 0;
    // Blank lines are dropped, and a last line without a newline still counts.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty()) {
        error = "the table is empty";
        return false;
    }
    std::vector<std::string> header = BalanceCsv::Fields(lines[0]);
    // Columns are found by name, so their order is free. A name outside both sets is refused, so a
    // swept column that the run record does not list cannot slip by unread.
    std::map<std::string, size_t> column;
    for (size_t i = 0; i < header.size(); ++i) column[header[i]] = i;
    const std::set<std::string> known = {"level",         "seed",   "passed",  "cause",
                                         "time_to_pass",  "score",  "coins",   "rolls_thrown",
                                         "blocks_broken", "breaks", "revives", "off_target",
                                         "full_bar_to_end"};
    std::set<std::string> sweepFields;
    for (const Sweep& s : run.sweeps) sweepFields.insert(s.field);
    for (const std::string& name : header)
        if (!known.count(name) && !sweepFields.count(name)) {
            error = "the column '" + name + "' is not one this tool reads";
            return false;
        }
    // off_target may be absent and is not read when present: Write works the marks out anew from
    // the targets it is given.
    for (const std::string& name : known)
        if (name != "off_target" && name != "full_bar_to_end" && !column.count(name)) {
            error = "the column '" + name + "' is missing";
            return false;
        }
    for (const std::string& name : sweepFields)
        if (!column.count(name)) {
            error = "the swept column '" + name + "' is missing";
            return false;
        }
    // Filled aside and moved into rows at the end, so a bad row leaves the caller's rows as they
    // were.
    std::vector<RunResult> out;
    for (size_t n = 1; n < lines.size(); ++n) {
        std::vector<std::string> f = BalanceCsv::Fields(lines[n]);
        // Always returns false, so a check can return it directly. n = 1 is the first line after
        // the header and is called row 2; blank lines are not counted.
        auto bad = [&](const std::string& why) {
            error = "row " + std::to_string(n + 1) + ": " + why;
            return false;
        };
        // Has to come before any field is read: at indexes f by header position without a check of
        // its own.
        if (f.size() != header.size())
            return bad("it has " + std::to_string(f.size()) + " fields, not " +
                       std::to_string(header.size()));
        auto at = [&](const char* name) -> const std::string& { return f[column[name]]; };
        RunResult r;
        long long v = 0;
        if (!WholeField(at("level"), 1, 1000000, v)) return bad("the level is not a level number");
        r.level = static_cast<int>(v);
        if (!WholeField(at("seed"), 0, 4294967295LL, v)) return bad("the seed is not a seed");
        r.seed = static_cast<uint32_t>(v);
        if (at("passed") != "0" && at("passed") != "1") return bad("passed is neither 0 nor 1");
        r.passed = at("passed") == "1";
        r.cause = at("cause");
        if (r.passed) {
            char* end = nullptr;
            r.timeToPass = std::strtod(at("time_to_pass").c_str(), &end);
            if (at("time_to_pass").empty() || *end || r.timeToPass < 0)
                return bad("time_to_pass is not a time");
        }
        // Older tables have no such column, and a run that never saw the bar full leaves it empty.
        if (column.count("full_bar_to_end") && !at("full_bar_to_end").empty()) {
            char* end = nullptr;
            r.fullBarToEnd = std::strtod(at("full_bar_to_end").c_str(), &end);
            if (*end || r.fullBarToEnd < 0) return bad("full_bar_to_end is not a time");
        }
        // Each count has to be a whole number from 0 up; only the score may be negative. The
        // pointers go into r, so the table is built anew for each row.
        struct {
            const char* name;
            int* into;
            long long lo;
        } counts[] = {{"score", &r.score, -2147483647LL},
                      {"coins", &r.coins, 0},
                      {"rolls_thrown", &r.rollsThrown, 0},
                      {"blocks_broken", &r.blocksBroken, 0},
                      {"breaks", &r.breaks, 0},
                      {"revives", &r.revives, 0}};
        for (auto& c : counts) {
            if (!WholeField(at(c.name), c.lo, 2147483647LL, v))
                return bad(std::string(c.name) + " is not a whole number");
            *c.into = static_cast<int>(v);
        }
        // Values are compared as text, in the order of run.sweeps: a table with 4.0 does not match
        // a swept 4.
        if (!run.sweeps.empty()) {
            std::vector<std::string> values;
            for (const Sweep& s : run.sweeps) values.push_back(f[column[s.field]]);
            auto it = std::find_if(variants.begin(), variants.end(),
                                   [&values](const Variant& var) { return var.values == values; });
            if (it == variants.end()) return bad("its swept values are not among the run's");
            r.variant = it->index;
        }
        out.push_back(std::move(r));
    }
    rows = std::move(out);
    return true;
}

bool Report::Merge(const std::vector<fs::path>& folders, const fs::path& out, const Targets* targets,
                   ReportRun& merged, int& rowCount, std::string& error) {
    std::vector<ReportRun> runs(folders.size());
    for (size_t i = 0; i < folders.size(); ++i)
        if (!ReportRun::Read(folders[i], runs[i], error)) return false;
    std::map<int, size_t> byShard;
    for (size_t i = 0; i < folders.size(); ++i) {
        if (!runs[i].SameRunAs(runs[0])) {
            error = "'" + folders[i].string() + "' is not a shard of the same run as '" +
                    folders[0].string() +
                    "' (levels, runs, seeds, frame limit, sweeps or shard count differ)";
            return false;
        }
        if (!runs[i].complete) {
            error =
                "'" + folders[i].string() + "' was stopped before its runs finished; run that shard again";
            return false;
        }
        if (byShard.count(runs[i].shardIndex)) {
            error = "'" + folders[byShard[runs[i].shardIndex]].string() + "' and '" + folders[i].string() +
                    "' are both shard " + std::to_string(runs[i].shardIndex);
            return false;
        }
        byShard[runs[i].shardIndex] = i;
    }
    // With shards 1 and 3 of 4 given, missing becomes "2, 4" and the text reads "shards 2, 4 of 4
    // are missing"; the comma decides between singular and plural.
    std::string missing;
    for (int s = 1; s <= runs[0].shardCount; ++s)
        if (!byShard.count(s)) missing += (missing.empty() ? "" : ", ") + std::to_string(s);
    if (!missing.empty()) {
        error = "shard" + std::string(missing.find(',') == std::string::npos ? " " : "s ") + missing +
                " of " + std::to_string(runs[0].shardCount) + " " +
                (missing.find(',') == std::string::npos ? "is" : "are") + " missing";
        return false;
    }
    std::error_code ec;
    fs::create_directories(out / "replays", ec);
    if (ec) {
        error = "cannot make '" + out.string() + "': " + ec.message();
        return false;
    }
    std::vector<RunResult> rows;
    std::set<std::tuple<int, int, uint32_t>> seen;
    // The first record supplies what all shards share; the shard becomes 1/1 and the totals start
    // at zero, to be added up below. complete stays true, as every record was checked for it.
    merged = runs[0];
    merged.shardIndex = merged.shardCount = 1;
    merged.plannedRuns = 0;
    merged.gameSeconds = merged.wallSeconds = merged.processSeconds = merged.cpuSeconds = 0;
    merged.jobs = 0;
    for (size_t i = 0; i < folders.size(); ++i) {
        std::string text, why;
        if (!TextFile::Read(folders[i] / "balance.csv", text, why, size_t(256) << 20)) {
            error = (folders[i] / "balance.csv").string() + ": " + why;
            return false;
        }
        std::vector<RunResult> part;
        if (!ParseCsv(text, runs[i], part, why)) {
            error = (folders[i] / "balance.csv").string() + ": " + why;
            return false;
        }
        for (RunResult& r : part) {
            // Level, variant and seed name one run. A second row with the same three would count
            // twice in the figures.
            if (!seen.insert({r.level, r.variant, r.seed}).second) {
                error = "level " + std::to_string(r.level) + " seed " + std::to_string(r.seed) +
                        " is in more than one shard";
                return false;
            }
            // Replays are looked for only where a run failed. A missing file is no error;
            // replayKept is set here because ParseCsv does not fill it, and it turns true only
            // when the copy worked.
            if (!r.passed) {
                std::string name = RunResult::FileName(r.level, r.seed, r.variant) + ".txt";
                fs::path from = folders[i] / "replays" / name;
                if (fs::exists(from, ec)) {
                    fs::copy_file(from, out / "replays" / name, fs::copy_options::overwrite_existing, ec);
                    r.replayKept = !ec;
                }
            }
            rows.push_back(std::move(r));
        }
        merged.plannedRuns += runs[i].plannedRuns;
        merged.gameSeconds += runs[i].gameSeconds;
        merged.processSeconds += runs[i].processSeconds;
        merged.cpuSeconds += runs[i].cpuSeconds;
        // The shards ran side by side on their machines: the longest is the run's wall time.
        merged.wallSeconds = std::max(merged.wallSeconds, runs[i].wallSeconds);
        // Two shards with 100 and 140 wall seconds give 140, while 8 workers each add up to 16.
        merged.jobs += runs[i].jobs;
    }
    // Taken before the rows are moved into Write.
    rowCount = static_cast<int>(rows.size());
    return Write(out, std::move(rows), merged, targets, error);
}

}  // namespace balance
