#include "game/data/DataFolder.h"

#include "engine/core/Log.h"

#include <cstdlib>

namespace game {

namespace fs = std::filesystem;

fs::path DataFolder::Get() {
    return overrideFolder.empty() ? PlatformFolder() : overrideFolder;
}

void DataFolder::Set(const fs::path& folder) {
    overrideFolder = folder;
}

fs::path DataFolder::PlatformFolder() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / kProductName;
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / kProductName;
    static bool warned = false;
    if (!warned) {
        warned = true;
        engine::Log::Warning("Neither XDG_DATA_HOME nor HOME is set; game data goes to ./{}", kProductName);
    }
    return fs::path(kProductName);
}

}  // namespace game
