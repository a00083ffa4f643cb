// The persistent data folder: where the game keeps its own files (the saved
// game). $XDG_DATA_HOME/Curlwood, else ~/.local/share/Curlwood; the
// program's --data-dir (and tests) override it with Set().
#pragma once

#include <filesystem>
#include <string>

namespace game {

class DataFolder {
public:
    /// The folder in use (it may not exist yet; writers create it).
    static std::filesystem::path Get();
    /// Overrides the platform folder; an empty path goes back to it.
    static void Set(const std::filesystem::path& folder);
    /// The platform folder alone, from the environment.
    static std::filesystem::path PlatformFolder();
};

}  // namespace game
