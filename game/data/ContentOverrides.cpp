/*
 * Turns "FILE:JSON.PATH=VALUE" texts into checked edits and replays them on the bytes of content
 * files. Add parses a text, reads the named file, applies the overrides already kept and then the
 * new one to a copy, and asks the game's reader for that file before keeping it. Apply later
 * repeats the kept edits on bytes the caller supplies. Both go through ApplyOne, which turns the
 * bytes into a JSON document, finds the field with Walk, replaces its value and writes the
 * document back as bytes; the binary level table takes a detour through a JSON view of its rows.
 */
#include "game/data/ContentOverrides.h"

#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"
#include "game/data/LevelDistanceTable.h"
#include "game/data/SettingLoaders.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace game {

using nlohmann::json;

namespace {

// Parse strips this when it is given and then puts it back, so "Assets/Game/Setting/Shovel.asset"
// and "Setting/Shovel.asset" end up with the same assetPath, which Apply compares exactly.
constexpr std::string_view kGamePrefix = "Assets/Game/";

// Empty parts are kept: "a..b" gives "a", "" and "b", and an empty text gives one empty part.
// Parse relies on this to refuse stray dots.
std::vector<std::string> SplitPath(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        parts.emplace_back(
            text.substr(start, dot == std::string_view::npos ? text.size() - start : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// Takes plain decimal digits below `size`, so "-1" and "1x" are refused. At most nine digits
// (999999999) always fit an unsigned long, so the conversion cannot overflow.
bool Index(const std::string& part, size_t size, size_t& out) {
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = static_cast<size_t>(std::strtoul(part.c_str(), nullptr, 10));
    return out < size;
}

// The words serve both the error messages and SameKind, which compares them, so two kinds must not
// share a wording.
const char* Kind(const json& j) {
    if (j.is_number()) return "a number";
    if (j.is_boolean()) return "true or false";
    if (j.is_string()) return "text";
    if (j.is_array()) return "an array";
    if (j.is_object()) return "an object";
    return "null";
}

/// The field `path` names inside `doc`, or null with `error` naming the part that is not there.
json* Walk(json& doc, const std::vector<std::string>& path, std::string& error) {
    // Points into `doc` rather than at a copy, because ApplyOne assigns the new value through the
    // returned pointer.
    json* at = &doc;
    // The part of the path already walked, for messages: with "throwVelocity.7" on a three-element
    // array the error starts with 'throwVelocity' and gives 0 to 2 as the valid indexes.
    std::string so = "";
    for (const std::string& part : path) {
        std::string where = so.empty() ? "the file" : "'" + so + "'";
        if (at->is_object()) {
            auto it = at->find(part);
            if (it == at->end()) {
                std::string keys;
                for (auto k = at->begin(); k != at->end(); ++k) keys += (keys.empty() ? "" : ", ") + k.key();
                error = fmt::format("{} has no field '{}' (it has: {})", where, part,
                                    keys.empty() ? "none" : keys);
                return nullptr;
            }
            at = &*it;
        } else if (at->is_array()) {
            size_t i = 0;
            if (!Index(part, at->size(), i)) {
                error = fmt::format("{} is an array of {}; '{}' is not an index from 0 to {}", where,
                                    at->size(), part, at->size() == 0 ? 0 : at->size() - 1);
                return nullptr;
            }
            at = &(*at)[i];
        } else {
            error = fmt::format("{} is {}, which has no field '{}'", where, Kind(*at), part);
            return nullptr;
        }
        so += (so.empty() ? "" : ".") + part;
    }
    return at;
}

// A null field shows no kind, so it accepts any value. Numbers count as one kind, so 4 may replace
// 2.5; the rest must match by the text of Kind.
bool SameKind(const json& was, const json& now) {
    if (was.is_null()) return true;
    if (was.is_number()) return now.is_number();
    return std::string_view(Kind(was)) == Kind(now);
}

/// The level table seen as JSON: {"<Id>": {"Id": n, "CompleteDistance": d}} in file order.
bool TableAsJson(std::string_view bytes, json& out, std::vector<int>& order, std::string& error) {
    std::vector<std::string> faults;
    std::vector<LevelDistanceTable::Value> rows = LevelDistanceTable::Decode(bytes, faults);
    // Decode still returns the sound rows of a damaged table, but writing only those back would
    // drop the others, so any fault stops the change.
    if (!faults.empty()) {
        error = "the level table is damaged: " + faults.front();
        return false;
    }
    out = json::object();
    order.clear();
    for (const auto& r : rows) {
        out[std::to_string(r.Id)] = {{"Id", r.Id}, {"CompleteDistance", r.CompleteDistance}};
        // The JSON object sorts its keys as text ("10" before "2"), so file order is kept
        // separately. It matters because levels without a row use the last one.
        order.push_back(r.Id);
    }
    return true;
}

// Needs a row in `doc` for each id in `order`, with a numeric distance; ApplyOne ensures both by
// changing nothing but CompleteDistance.
std::string TableBytes(const json& doc, const std::vector<int>& order) {
    std::vector<LevelDistanceTable::Value> rows;
    for (int id : order) {
        const json& row = doc[std::to_string(id)];
        rows.push_back({id, row["CompleteDistance"].get<float>()});
    }
    return LevelDistanceTable::Encode(rows);
}

/// Sets `o` in the bytes of its file; false with `error` when its field is not there.
bool ApplyOne(const ContentOverride& o, std::string& bytes, std::string& error) {
    if (ContentOverrides::IsLevelTable(o.assetPath)) {
        json doc;
        std::vector<int> order;
        if (!TableAsJson(bytes, doc, order, error)) return false;
        // Refusing "7.Id" keeps each row's key, its Id and the order list in agreement.
        if (o.path.size() != 2 || o.path[1] != "CompleteDistance") {
            error = "a level table field is ID.CompleteDistance, a row's level number and its distance";
            return false;
        }
        json* field = Walk(doc, o.path, error);
        if (!field) {
            // Replaces Walk's message, which would list every level in the table.
            error = fmt::format("the level table has no row for level {}", o.path[0]);
            return false;
        }
        // Checked before the assignment, since TableBytes converts the value to float and would
        // throw on text.
        if (!o.value.is_number()) {
            error = fmt::format("CompleteDistance is a number, not {}", Kind(o.value));
            return false;
        }
        *field = o.value;
        bytes = TableBytes(doc, order);
        return true;
    }
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "the file is not valid JSON";
        return false;
    }
    json* field = Walk(doc, o.path, error);
    if (!field) return false;
    if (!SameKind(*field, o.value)) {
        error = fmt::format("'{}' holds {}, not {}", o.pathText, Kind(*field), Kind(o.value));
        return false;
    }
    *field = o.value;
    // Reached only after all the checks, so a refused change leaves `bytes` as they were.
    bytes = doc.dump(4);
    return true;
}

/// What the game's reader of that file says about `bytes`: its errors, or nothing.
std::string ReaderComplaint(const std::string& assetPath, std::string_view bytes) {
    // A distance of -5 passes ApplyOne as a number; Decode is what reports it as not positive.
    if (ContentOverrides::IsLevelTable(assetPath)) {
        std::vector<std::string> faults;
        LevelDistanceTable::Decode(bytes, faults);
        return faults.empty() ? std::string() : faults.front();
    }
    using Reader = std::function<bool(const std::string&, std::string_view, std::string&)>;
    // The parsers return different pointer types; this wraps each as a yes or no, where null means
    // refused.
    auto reader = [](auto parse) -> Reader {
        return [parse](const std::string& p, std::string_view b, std::string& e) {
            return parse(p, b, e) != nullptr;
        };
    };
    // Only the file name picks the reader. Without a slash, rfind gives npos, and adding 1 wraps
    // to 0, which keeps the whole path.
    std::string name = assetPath.substr(assetPath.rfind('/') + 1);
    Reader read;
    if (name == "Shovel.asset")
        read = reader(&SettingLoaders::ParseShovelSetting);
    else if (name == "Camera.asset")
        read = reader(&SettingLoaders::ParseCameraSetting);
    else if (name == "GameSetting.asset")
        read = reader(&SettingLoaders::ParseGameSetting);
    else if (name == "LevelSegmentNames.asset")
        read = reader(&SettingLoaders::ParseLevelSegmentNames);
    else if (name.rfind("Roll_", 0) == 0 && name.ends_with(".asset"))
        read = reader(&SettingLoaders::ParseRollGenerateSetting);
    // A file with no reader listed above gets just the field and kind checks.
    if (!read) return {};
    // Must exist before the reader runs: a parser can return a setting and still log errors, and
    // those count as a complaint too.
    engine::LogCapture capture;
    std::string error;
    if (!read(assetPath, bytes, error)) return error.empty() ? "the reader does not take it" : error;
    std::vector<std::string> errors = capture.Errors();
    return errors.empty() ? std::string() : errors.front();
}

}  // namespace

bool ContentOverride::Parse(std::string_view text, ContentOverride& out, std::string& error) {
    size_t colon = text.find(':');
    // The search starts at the first colon, so an '=' in the file name is skipped, and later ones
    // belong to the value: "a:b=c=d" sets b to "c=d".
    size_t equals = colon == std::string_view::npos ? std::string_view::npos : text.find('=', colon);
    if (colon == std::string_view::npos || equals == std::string_view::npos) {
        error = fmt::format("'{}' is not FILE:JSON.PATH=VALUE (e.g. Setting/Shovel.asset:moveSpeed=4)", text);
        return false;
    }
    ContentOverride o;
    o.file = std::string(text.substr(0, colon));
    if (o.file.starts_with(kGamePrefix)) o.file = o.file.substr(kGamePrefix.size());
    o.pathText = std::string(text.substr(colon + 1, equals - colon - 1));
    o.valueText = std::string(text.substr(equals + 1));
    if (o.file.empty()) {
        error = fmt::format("'{}' names no file before the ':'", text);
        return false;
    }
    if (o.pathText.empty()) {
        error = fmt::format("'{}' names no field between ':' and '='", text);
        return false;
    }
    o.path = SplitPath(o.pathText);
    for (const std::string& part : o.path)
        if (part.empty()) {
            error =
                fmt::format("the field '{}' has an empty part (keys are joined by single dots)", o.pathText);
            return false;
        }
    if (o.valueText.empty()) {
        error = fmt::format("'{}' has no value after the '='", text);
        return false;
    }
    // An unquoted 4 becomes a number and true a boolean; a text field that should hold 4 needs the
    // quoted form "4".
    o.value = json::parse(o.valueText, nullptr, false);
    // A bare word is text: --set Setting/LevelSegmentNames.asset:names.0=WoodStick_4
    if (o.value.is_discarded()) o.value = o.valueText;
    o.assetPath = std::string(kGamePrefix) + o.file;
    // `out` is touched only on success.
    out = std::move(o);
    return true;
}

bool ContentOverrides::IsLevelTable(std::string_view assetPath) {
    return assetPath.ends_with("Table/LevelDistance.bytes");
}

bool ContentOverrides::Add(const std::string& assetRoot, std::string_view text, std::string& error) {
    ContentOverride o;
    if (!ContentOverride::Parse(text, o, error)) return false;
    std::string bytes, why;
    if (!engine::AssetPath::Read(assetRoot, o.assetPath, bytes, &why)) {
        error = fmt::format("{}: cannot read the file: {}", o.Text(), why);
        return false;
    }
    std::string changed = bytes;
    // Earlier overrides go first, so the new one is checked against the content it will really
    // meet.
    if (!Apply(o.assetPath, changed, why) || !ApplyOne(o, changed, why)) {
        error = fmt::format("{}: {}", o.Text(), why);
        return false;
    }
    std::string complaint = ReaderComplaint(o.assetPath, changed);
    if (!complaint.empty()) {
        error = fmt::format("{}: the game would not take it: {}", o.Text(), complaint);
        return false;
    }
    list.push_back(std::move(o));
    return true;
}

// Overrides run in the order added, so of two for the same field the later wins: moveSpeed=4 then
// moveSpeed=6 leaves 6. On failure `bytes` may already hold the earlier changes.
bool ContentOverrides::Apply(const std::string& assetPath, std::string& bytes, std::string& error) const {
    for (const ContentOverride& o : list) {
        if (o.assetPath != assetPath) continue;
        std::string why;
        if (!ApplyOne(o, bytes, why)) {
            error = fmt::format("--set {}: {}", o.Text(), why);
            return false;
        }
    }
    return true;
}

}  // namespace game
