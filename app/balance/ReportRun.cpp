/*
 * Converts a ReportRun to JSON text and back, and keeps that text under kFileName in a report
 * folder. Write stores what ToJson makes, and Read hands the stored text to FromJson, which
 * demands each key ToJson writes, so a key changed in one must change in the other. Both reading
 * steps stop at the first problem and leave the caller's object as it was. SameRunAs then tells
 * whether two such records can belong to one run.
 */
#include "app/balance/ReportRun.h"

#include "app/balance/TextFile.h"

#include <nlohmann/json.hpp>

namespace balance {

using nlohmann::json;

std::string ReportRun::ToJson() const {
    json sweepList = json::array();
    for (const Sweep& s : sweeps) sweepList.push_back({{"field", s.field}, {"values", s.values}});
    // The shard is a two-element array, index first and count second, and FromJson picks the two
    // out by position.
    json j = {{"levels", levels},
              {"runs", runs},
              {"seed_base", seedBase},
              {"frames_limit", framesLimit},
              {"sweeps", sweepList},
              {"shard", {shardIndex, shardCount}},
              {"planned_runs", plannedRuns},
              {"complete", complete},
              {"jobs", jobs},
              {"game_seconds", gameSeconds},
              {"wall_seconds", wallSeconds},
              {"process_seconds", processSeconds},
              {"cpu_seconds", cpuSeconds}};
    return j.dump(2) + "\n";
}

bool ReportRun::FromJson(std::string_view text, ReportRun& out, std::string& error) {
    // With exceptions turned off here, broken text comes back as a discarded value, which has to
    // be ruled out before any field is looked up.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "it is not a JSON object";
        return false;
    }
    ReportRun r;
    // at() and get() throw for a missing key or a wrong type, so one handler covers all the
    // fields. They fill the local r, which keeps a half-read record out of the caller's hands.
    try {
        r.levels = j.at("levels").get<std::vector<int>>();
        r.runs = j.at("runs").get<int>();
        r.seedBase = j.at("seed_base").get<uint32_t>();
        r.framesLimit = j.at("frames_limit").get<int>();
        for (const json& s : j.at("sweeps")) {
            Sweep sweep;
            sweep.field = s.at("field").get<std::string>();
            sweep.values = s.at("values").get<std::vector<std::string>>();
            r.sweeps.push_back(std::move(sweep));
        }
        const json& shard = j.at("shard");
        r.shardIndex = shard.at(0).get<int>();
        r.shardCount = shard.at(1).get<int>();
        r.plannedRuns = j.at("planned_runs").get<int>();
        r.complete = j.at("complete").get<bool>();
        r.jobs = j.at("jobs").get<int>();
        r.gameSeconds = j.at("game_seconds").get<double>();
        r.wallSeconds = j.at("wall_seconds").get<double>();
        r.processSeconds = j.at("process_seconds").get<double>();
        r.cpuSeconds = j.at("cpu_seconds").get<double>();
    } catch (const json::exception& e) {
        error = std::string("a field is missing or of the wrong type (") + e.what() + ")";
        return false;
    }
    // Shards count from 1, so 1 of 1 is an undivided run, while 0 of 2 and 3 of 2 are refused.
    if (r.shardCount < 1 || r.shardIndex < 1 || r.shardIndex > r.shardCount || r.runs < 1 ||
        r.levels.empty()) {
        error = "its shard, runs or levels make no sense";
        return false;
    }
    out = std::move(r);
    return true;
}

bool ReportRun::Write(const std::filesystem::path& folder, std::string& error) const {
    return TextFile::Replace(folder / kFileName, ToJson(), error);
}

bool ReportRun::Read(const std::filesystem::path& folder, ReportRun& out, std::string& error) {
    std::string text, why;
    std::filesystem::path file = folder / kFileName;
    if (!TextFile::Read(file, text, why)) {
        error = "'" + folder.string() + "' is not a report of this tool (" + file.string() + ": " + why + ")";
        return false;
    }
    if (!FromJson(text, out, why)) {
        error = file.string() + ": " + why;
        return false;
    }
    return true;
}

// The shard index, the completeness and the costs are left out because they may differ between
// shards. Order counts: levels 1,2 and 2,1 are not the same run.
bool ReportRun::SameRunAs(const ReportRun& o) const {
    if (levels != o.levels || runs != o.runs || seedBase != o.seedBase || framesLimit != o.framesLimit ||
        shardCount != o.shardCount || sweeps.size() != o.sweeps.size())
        return false;
    for (size_t i = 0; i < sweeps.size(); ++i)
        if (sweeps[i].field != o.sweeps[i].field || sweeps[i].values != o.sweeps[i].values) return false;
    return true;
}

}  // namespace balance
