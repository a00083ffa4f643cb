// Maps the game's asset paths ("Assets/Game/Texture/x.png") onto files under
// the asset root. Paths that would leave the root are refused, so a template
// or material from outside cannot name an arbitrary file.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class AssetPath {
public:
    /// Folder that "Assets/" stands for; defaults to the build's asset folder,
    /// or $CURLWOOD_ASSET_DIR when set.
    static const std::string& Root();
    static void SetRoot(std::string root);

    /// File path for `assetPath`, or empty with `error` set. Accepts
    /// "Assets/..." (case of the first part ignored) and root-relative paths;
    /// refuses absolute paths, "..", backslashes and empty parts.
    static std::string Resolve(std::string_view assetPath, std::string* error = nullptr);

    /// True when `file`'s real location (links followed) lies inside `root`'s.
    /// Paths whose real location cannot be worked out count as outside.
    static bool IsInside(const std::string& root, const std::string& file);
};

}  // namespace engine
