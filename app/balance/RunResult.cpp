/*
 * Builds a report row from a worker's JSON summary, or a bare failed row when there is no summary
 * to read. FromSummary checks type and range field by field through Int and Seconds, collects the
 * values in a local row and hands it over only when the last field has passed. Rows sort by level,
 * variant and seed, the same three values that make up a replay's file name.
 */
#include "app/balance/RunResult.h"

#include "engine/core/Utf8.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace balance {

using nlohmann::json;

std::string RunResult::FileName(int level, uint32_t seed, int variant) {
    std::string name = "level" + std::to_string(level) + "-seed" + std::to_string(seed);
    return variant > 0 ? name + "-v" + std::to_string(variant) : name;
}

bool RunResult::operator<(const RunResult& o) const {
    if (level != o.level) return level < o.level;
    if (variant != o.variant) return variant < o.variant;
    return seed < o.seed;
}

// The times keep their -1 and the variant stays 0, so a caller with a swept run has to set the
// variant itself.
RunResult RunResult::Failed(int level, uint32_t seed, std::string cause) {
    RunResult r;
    r.level = level;
    r.seed = seed;
    r.cause = std::move(cause);
    return r;
}

namespace {

// The bounds lo and hi are both allowed values, and out is written only on success. A number with
// a fraction part, such as 3.0, is refused because JSON holds it as floating point.
bool Int(const json& j, const char* key, long long lo, long long hi, long long& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) {
        error = std::string("\"") + key + "\" is missing or not a whole number";
        return false;
    }
    long long v =
        it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(hi)
            ? hi + 1
            : it->get<long long>();
    if (v < lo || v > hi) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = v;
    return true;
}

// Whole numbers are accepted too. Negative times are refused, which keeps -1 free to mean that a
// time is not known.
bool Seconds(const json& j, const char* key, double& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) {
        error = std::string("\"") + key + "\" is missing or not a number";
        return false;
    }
    double v = it->get<double>();
    if (!std::isfinite(v) || v < 0) {
        error = std::string("\"") + key + "\" is not a time";
        return false;
    }
    out = v;
    return true;
}

}  // namespace

// The variant, processSeconds, cpuSeconds and replayKept are not taken from the summary and come
// out with their defaults, so a caller must set them after this call, not before.
bool RunResult::FromSummary(std::string_view text, RunResult& out, std::string& error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "the summary is not a JSON object";
        return false;
    }
    RunResult r;
    long long v = 0;
    // The largest int bounds the score and the counts, so the casts to int below cannot change a
    // value.
    constexpr long long kCount = std::numeric_limits<int>::max();
    if (!Int(j, "level", 0, 1000000, v, error)) return false;
    r.level = static_cast<int>(v);
    // 4294967295 is the largest uint32_t, so each seed that gets through survives the cast.
    if (!Int(j, "seed", 0, 4294967295LL, v, error)) return false;
    r.seed = static_cast<uint32_t>(v);
    auto passed = j.find("passed");
    auto cause = j.find("cause");
    if (passed == j.end() || !passed->is_boolean()) {
        error = "\"passed\" is missing or not true/false";
        return false;
    }
    if (cause == j.end() || !cause->is_string()) {
        error = "\"cause\" is missing or not text";
        return false;
    }
    r.passed = passed->get<bool>();
    r.cause = cause->get<std::string>();
    // The CSV and the page must stay UTF-8: never a cut inside a character.
    engine::Utf8Cut(r.cause, kMaxCauseBytes);
    // An empty cause is how a passed row looks, so a failed one must carry some text.
    if (!r.passed && r.cause.empty()) r.cause = "unknown";
    // A failed run keeps -1 in both times, even if its summary names them. A passed run must still
    // have a text cause to get this far, and that text is then dropped.
    if (r.passed) {
        if (!Seconds(j, "time_to_pass", r.timeToPass, error)) return false;
        // Optional: older workers do not say, and a bar that never filled says null.
        if (auto bar = j.find("full_bar_to_end"); bar != j.end() && !bar->is_null())
            if (!Seconds(j, "full_bar_to_end", r.fullBarToEnd, error)) return false;
        r.cause.clear();
    }
    if (!Int(j, "score", -kCount, kCount, v, error)) return false;
    r.score = static_cast<int>(v);
    // Each key is paired with the member of r it fills, so one loop applies the same check to all;
    // a new count needs only a row here.
    struct Field {
        const char* key;
        int* into;
    } counts[] = {{"coins", &r.coins},
                  {"rolls_thrown", &r.rollsThrown},
                  {"blocks_broken", &r.blocksBroken},
                  {"breaks", &r.breaks},
                  {"revives", &r.revives}};
    for (const Field& f : counts) {
        if (!Int(j, f.key, 0, kCount, v, error)) return false;
        *f.into = static_cast<int>(v);
    }
    if (!Int(j, "frames", 0, std::numeric_limits<long long>::max(), v, error)) return false;
    r.frames = static_cast<uint64_t>(v);
    if (!Seconds(j, "game_seconds", r.gameSeconds, error)) return false;
    // The worker's own wall time goes into workerSeconds, not processSeconds, which also covers
    // start-up and exit.
    if (!Seconds(j, "wall_seconds", r.workerSeconds, error)) return false;
    out = r;
    return true;
}

}  // namespace balance
