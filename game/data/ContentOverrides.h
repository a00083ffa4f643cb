// One-run changes to content files without editing them: "FILE:JSON.PATH=VALUE"
// (curlwood --set, the balance tool's sweeps). FILE is a path under
// Assets/Game/ ("Setting/Shovel.asset"), JSON.PATH names one field by keys
// and array indexes joined with dots ("throwVelocity.2"), VALUE is JSON (a
// bare word counts as text where the field holds text). The level table is
// addressed by row: "Table/LevelDistance.bytes:7.CompleteDistance=150".
//
// Every change is checked against the file it changes before anything runs:
// the field must exist, the value must be of the field's kind, and the file's
// own reader must take the result without a complaint. The resource loader
// then hands out the changed bytes in place of the file's.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ContentOverride {
    std::string file;       ///< as given, under Assets/Game/ ("Setting/Shovel.asset")
    std::string assetPath;  ///< "Assets/Game/" + file
    std::vector<std::string> path;
    std::string pathText;   ///< as given ("throwVelocity.2")
    std::string valueText;  ///< as given
    nlohmann::json value;
    /// Splits "FILE:JSON.PATH=VALUE"; false with `error` on a malformed one.
    static bool Parse(std::string_view text, ContentOverride& out, std::string& error);
    /// "Setting/Shovel.asset:moveSpeed=4"
    std::string Text() const { return file + ":" + pathText + "=" + valueText; }
};

class ContentOverrides {
public:
    /// Parses `text`, checks it against the file under `assetRoot` (with the
    /// changes already added) and keeps it. False with the reason otherwise.
    bool Add(const std::string& assetRoot, std::string_view text, std::string& error);
    /// Changes `bytes` of `assetPath` by every override of that file; false
    /// with `error` when the bytes no longer hold a field an override names
    /// (a file edited since the start).
    bool Apply(const std::string& assetPath, std::string& bytes, std::string& error) const;
    bool Empty() const { return list.empty(); }
    const std::vector<ContentOverride>& List() const { return list; }

    /// True when `assetPath` is the binary level table.
    static bool IsLevelTable(std::string_view assetPath);

private:
    std::vector<ContentOverride> list;
};

}  // namespace game
