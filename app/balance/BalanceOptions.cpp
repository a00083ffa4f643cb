/*
 * Reads the command line into a BalanceOptions. Parse walks the arguments once from left to right
 * and checks each value as it meets it; checks for required options and for combinations wait
 * until after the loop, since options may come in any order. The first fault ends it with one
 * message in `error`. Fields not named on the command line keep the defaults of the struct.
 */
#include "app/balance/BalanceOptions.h"

#include "app/balance/LevelRange.h"

#include <cstdlib>
#include <string_view>

namespace balance {

namespace {
// errno is cleared first because strtoll sets it on overflow but does not reset it on success.
// Text after the digits (12x), no digits at all and values outside lo to hi are refused, and `out`
// is then left unchanged.
bool WholeNumber(const char* s, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno || !end || *end || end == s || v < lo || v > hi) return false;
    out = v;
    return true;
}
}  // namespace

// Without a given timeout the bound is one minute plus the playing time of the frame limit at 60
// frames a second: 36000 frames give 660 seconds.
double BalanceOptions::WorkerTimeout() const {
    if (timeoutSeconds > 0) return timeoutSeconds;
    return 60.0 + framesLimit / 60.0;
}

// The defaults are written out as text here and must follow those in BalanceOptions and
// WorkerTimeout.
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
           "  --no-progress        no progress bar, one line per finished run\n"
           "  --help               show this text\n";
}

std::optional<BalanceOptions> BalanceOptions::Parse(int argc, const char* const* argv, std::string& error) {
    BalanceOptions o;
    bool haveLevels = false;
    // Takes the next argument as the option's value and moves the caller's i past it, so the loop
    // does not read it as an option. It is taken whatever it looks like, even when it starts with
    // dashes.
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
        // Returns at once, so help works without the required options. levels and out may be empty
        // then, so the caller must look at `help` first.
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
            // 0 is refused because in the struct it stands for one worker per core; leaving the
            // option out gives that.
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
            // Written as a negated range so that nan, which strtod accepts and which fails both
            // comparisons, is refused too.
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
        } else if (a == "--no-progress") {
            o.progress = false;
        } else {
            error = "unknown option '" + std::string(a) + "' (see --help)";
            return std::nullopt;
        }
    }
    if (!haveLevels) {
        error = "--levels is missing (e.g. --levels 1-30)";
        return std::nullopt;
    }
    // An empty value given to --out counts as missing.
    if (o.out.empty()) {
        error = "--out is missing (the report folder)";
        return std::nullopt;
    }
    // Widened to 64 bits so the product cannot overflow an int. Ten levels of 100000 runs are just
    // allowed, eleven are not.
    if (static_cast<long long>(o.levels.size()) * o.runs > 1000000) {
        error = "that is more than a million runs; fewer levels or --runs";
        return std::nullopt;
    }
    // The last seed of a level is seedBase + runs - 1. The sum is taken in 64 bits because 32
    // would wrap round to small seeds: base 4294967295 passes with one run and fails with two.
    if (static_cast<long long>(o.seedBase) + o.runs - 1 > 4294967295LL) {
        error = "--seed-base plus --runs goes past the largest seed, 4294967295";
        return std::nullopt;
    }
    return o;
}

}  // namespace balance
