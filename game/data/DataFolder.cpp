#include "game/data/DataFolder.h"

#include "engine/app/Application.h"

namespace game {

namespace fs = std::filesystem;

// One folder for everything the program keeps: the application layer owns
// the choice (and the --data-dir override), this is the game's view of it.
fs::path DataFolder::Get() {
    std::string o = engine::Application::PersistentDataPathOverride();
    return o.empty() ? PlatformFolder() : fs::path(o);
}

void DataFolder::Set(const fs::path& folder) { engine::Application::SetPersistentDataPath(folder.string()); }

fs::path DataFolder::PlatformFolder() { return engine::Application::DefaultPersistentDataPath(); }

}  // namespace game
