/*
 * Turns the command line into one filled BalanceOptions or one error text. Parse walks the
 * arguments once and checks numbers, sweeps and level ranges as it meets them; after the loop it
 * checks what hangs on several options together: the merge mode, the required options, the size of
 * the run list and the last seed. The first fault ends the parse, so the error speaks of one
 * thing. WorkerTimeout is asked later, on the parsed result.
 */
#include "app/balance/BalanceOptions.h"

#include "app/balance/LevelRange.h"

#include <cstdlib>
#include <string_view>

namespace balance {

namespace {
// Accepts s only when the whole text is one number within lo..hi: "12x" leaves end on the x, an
// empty text leaves end at s. errno is cleared first because strtoll sets it on overflow but does
// not reset it. out is written on success only, and the bounds let callers narrow the result
// without loss.
bool WholeNumber(const char* s, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno || !end || *end || end == s || v < lo || v > hi) return false;
    out = v;
    return true;
}
}  // namespace

// A given timeout wins; 0 means none was given. With the default 36000 frames the bound is 60 +
// 36000 / 60 = 660 seconds. Dividing by 60.0 keeps fractions, so 90 frames add 1.5 seconds.
double BalanceOptions::WorkerTimeout() const {
    if (timeoutSeconds > 0) return timeoutSeconds;
    return 60.0 + framesLimit / 60.0;
}

// The defaults stand here as typed text: a change to the initial values in the header or to the
// formula in WorkerTimeout has to be made here too.
std::string BalanceOptions::Usage() {
    return "Usage: curlwood-balance --levels RANGE --out DIR [options]\n"
           "\n"
           "Plays each level RUNS times with the bot under different seeds, in parallel\n"
           "worker processes, and writes DIR/balance.csv, DIR/balance.html and the replays\n"
           "of the failed runs in DIR/replays/.\n"
           "\n"
           "  --levels RANGE       levels to play: 1-30, 3, 1,4-6\n"
           "  --runs N             runs per level (default 20)\n"
           "  --out DIR            report folder (created)\n"
           "  --jobs N             worker processes at once (default: one per core)\n"
           "  --seed-base S        seed of each level's first run; later runs count up (default 1)\n"
           "  --frames-limit N     frames a run may last before it fails as a timeout\n"
           "                       (default 36000, ten minutes of game time)\n"
           "  --timeout SECONDS    wall seconds before a worker counts as hung and is killed\n"
           "                       (default 60 + frames-limit / 60)\n"
           "  --assets DIR         the workers play the assets in DIR (holding Game/...), e.g. a\n"
           "                       copy with changed levels, instead of the built-in ones\n"
           "  --worker PATH        program to run for each run instead of the curlwood\n"
           "                       beside this tool (it gets the same options)\n"
           "  --sweep FILE:FIELD=V1,V2,...  plays every level and seed once per value of one field\n"
           "                       of one content file (as curlwood --set takes it, e.g.\n"
           "                       Setting/Shovel.asset:moveSpeed=4,5,6); a second --sweep is\n"
           "                       crossed with the first. The same seeds serve every value\n"
           "  --targets FILE       a CSV of level,target_median_time_to_pass,min_pass_rate; the\n"
           "                       page and the CSV mark every level off its target and by how much\n"
           "  --shard I/N          play only the I-th of N slices of the run list (1 <= I <= N),\n"
           "                       for spreading one report over machines\n"
           "  --merge DIR...       merge the reports in the folders (the shards of one run) into\n"
           "                       --out, as one run of them all would have written it\n"
           "  --no-progress        no progress bar, one line per finished run\n"
           "  --help               show this text\n";
}

std::optional<BalanceOptions> BalanceOptions::Parse(int argc, const char* const* argv, std::string& error) {
    BalanceOptions o;
    bool haveLevels = false;
    // Steps i onto the option's value and returns it, so the loop goes on after the value. Null
    // means the arguments ran out, with error already filled; callers only have to return.
    auto value = [&](int& i, std::string_view name) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(name) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        long long n = 0;
        // Help returns at once: later arguments are not read, and --levels and --out are not asked
        // for. A bad argument before it has already ended the parse.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        } else if (a == "--levels") {
            const char* v = value(i, a);
            if (!v) return std::nullopt;
            std::string why;
            if (!LevelRange::Parse(v, o.levels, why)) {
                error = "--levels: " + why;
                return std::nullopt;
            }
            haveLevels = true;
        } else if (a == "--runs") {
            const char* v = value(i, a);
            if (!v) return std::nullopt;
            if (!WholeNumber(v, 1, 100000, n)) {
                error = "--runs takes a whole number from 1 to 100000, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.runs = static_cast<int>(n);
        } else if (a == "--out") {
            const char* v = value(i, a);
            if (!v) return std::nullopt;
            o.out = v;
        } else if (a == "--jobs") {
            const char* v = value(i, a);
            if (!v) return std::nullopt;
            if (!WholeNumber(v, 1, 1024, n)) {
                error = "--jobs takes a whole number from 1 to 1024, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.jobs = static_cast<int>(n);
        } else if (a == "--seed-base") {
            const char* v = value(i, a);
            if (!v) return std::nullopt;
            if (!WholeNumber(v, 0, 4294967295LL, n)) {
                error = "--seed-base takes a whole number from 0 to 4294967295, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.seedBase = static_cast<uint32_t>(n);
        } else if (a == "--frames-limit") {
            const char* v = value(i, a);
            if (!v) return std::nullopt;
            if (!WholeNumber(v, 1, 100000000, n)) {
                error =
                    "--frames-limit takes a whole number from 1 to 100000000, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.framesLimit = static_cast<int>(n);
        } else if (a == "--timeout") {
            const char* v = value(i, a);
            if (!v) return std::nullopt;
            char* end = nullptr;
            double s = std::strtod(v, &end);
            // Written as a negated range so that NaN, which strtod reads from "nan", is refused as
            // well. Zero is refused because 0 in timeoutSeconds stands for a derived bound.
            if (!end || *end || end == v || !(s > 0 && s <= 86400)) {
                error = "--timeout takes seconds above 0 and up to 86400, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.timeoutSeconds = s;
        } else if (a == "--assets") {
            const char* v = value(i, a);
            if (!v) return std::nullopt;
            o.assets = v;
        } else if (a == "--worker") {
            const char* v = value(i, a);
            if (!v) return std::nullopt;
            o.worker = v;
        } else if (a == "--sweep") {
            const char* v = value(i, a);
            if (!v) return std::nullopt;
            Sweep sweep;
            std::string why;
            if (!Sweep::Parse(v, sweep, why)) {
                error = "--sweep: " + why;
                return std::nullopt;
            }
            // Comes before the count check, so a third sweep that repeats a field is reported as a
            // repeat. A field may be swept once only, because Report::ParseCsv finds swept columns
            // by field name.
            for (const Sweep& other : o.sweeps)
                if (other.field == sweep.field) {
                    error = "--sweep: " + sweep.field + " is swept twice";
                    return std::nullopt;
                }
            if (o.sweeps.size() == 2) {
                error = "--sweep: at most two sweeps, crossed";
                return std::nullopt;
            }
            o.sweeps.push_back(std::move(sweep));
        } else if (a == "--shard") {
            const char* v = value(i, a);
            if (!v) return std::nullopt;
            std::string text = v;
            size_t slash = text.find('/');
            long long index = 0, count = 0;
            // For "2/4" the parts are "2" and "4". Without a slash the first test ends the
            // condition before substr is reached, and index > count is compared only once both
            // numbers have been read. "2/4/8" fails because its second part, "4/8", is not a whole
            // number.
            if (slash == std::string::npos || !WholeNumber(text.substr(0, slash).c_str(), 1, 100000, index) ||
                !WholeNumber(text.substr(slash + 1).c_str(), 1, 100000, count) || index > count) {
                error = "--shard takes I/N with 1 <= I <= N (e.g. 2/4), not '" + text + "'";
                return std::nullopt;
            }
            o.shardIndex = static_cast<int>(index);
            o.shardCount = static_cast<int>(count);
        } else if (a == "--merge") {
            while (i + 1 < argc && argv[i + 1][0] != '-') o.merge.emplace_back(argv[++i]);
            // The folders run up to the next argument that starts with a dash, so a folder named
            // that way has to be written with ./ in front. A repeated --merge adds to the list.
            if (o.merge.empty()) {
                error = "--merge needs the report folders to merge";
                return std::nullopt;
            }
        } else if (a == "--targets") {
            const char* v = value(i, a);
            if (!v) return std::nullopt;
            o.targets = v;
        } else if (a == "--no-progress") {
            o.progress = false;
        } else {
            error = "unknown option '" + std::string(a) + "' (see --help)";
            return std::nullopt;
        }
    }
    // Merging plays nothing, so it returns before --levels is demanded and before the run list is
    // sized. --shard 1/1 passes, as its count is the default.
    if (!o.merge.empty()) {
        if (haveLevels || !o.sweeps.empty() || o.shardCount > 1) {
            error = "--merge takes its levels, sweeps and shards from the folders it merges";
            return std::nullopt;
        }
        if (o.out.empty()) {
            error = "--out is missing (the folder of the merged report)";
            return std::nullopt;
        }
        return o;
    }
    if (!haveLevels) {
        error = "--levels is missing (e.g. --levels 1-30)";
        return std::nullopt;
    }
    if (o.out.empty()) {
        error = "--out is missing (the report folder)";
        return std::nullopt;
    }
    // Counts the whole list, not the share of one shard. Without a sweep variants stays 1; 30
    // levels with 20 runs and sweeps of 3 and 2 values make 30 * 20 * 6 = 3600 runs. Exactly a
    // million still passes.
    long long variants = 1;
    for (const Sweep& sweep : o.sweeps) variants *= static_cast<long long>(sweep.values.size());
    if (static_cast<long long>(o.levels.size()) * o.runs * variants > 1000000) {
        error = "that is more than a million runs; fewer levels or --runs";
        return std::nullopt;
    }
    // The last seed is seedBase + runs - 1: base 4294967290 with 6 runs just fits, with 7 it does
    // not. The sum is made in long long because main counts seeds up in uint32_t, which would wrap
    // round to 0.
    if (static_cast<long long>(o.seedBase) + o.runs - 1 > 4294967295LL) {
        error = "--seed-base plus --runs goes past the largest seed, 4294967295";
        return std::nullopt;
    }
    return o;
}

}  // namespace balance
