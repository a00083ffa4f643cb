/*
 * Loads each listed table as raw bytes and passes them to its parser. LoadAllTables starts one
 * LoadTable per entry and counts the completions, while `loads` holds the requests so that they
 * stay alive until answered.
 */
#include "game/data/TableSystem.h"

#include "engine/core/Log.h"
#include "framework/resource/ResourceComponent.h"
#include "game/core/Framework.h"
#include "game/core/ResourceUtility.h"
#include "game/data/LevelDistanceTable.h"

namespace game {

namespace {
// A plain function pointer lets the list be constexpr; LoadTable receives it as a Parser.
struct TableEntry {
    const char* name;
    void (*parse)(std::string_view bytes);
};
constexpr TableEntry kTables[] = {
    {"LevelDistance", &LevelDistanceTable::Parse},
};
}  // namespace

// The pending loads go with the system (a member): nothing arrives after it.
TableSystem::~TableSystem() = default;

void TableSystem::OnRemove() {
    SystemBase::OnRemove();
    // A table not read yet never is.
    loads.clear();
}

void TableSystem::LoadAllTables(std::function<void()> onComplete) {
    struct Progress {
        size_t done = 0;
        std::function<void()> onComplete;
    };
    // Shared by the callbacks, because they run after this function has returned.
    auto progress = std::make_shared<Progress>();
    progress->onComplete = std::move(onComplete);
    for (const TableEntry& t : kTables) {
        LoadTable(t.name, t.parse, [progress] {
            if (++progress->done == std::size(kTables) && progress->onComplete) progress->onComplete();
        });
    }
}

void TableSystem::LoadTable(const std::string& tableName, Parser parser, std::function<void()> onComplete) {
    std::string path = TableAssetPath(tableName);
    if (!Framework::Resource()) {
        engine::Log::Error("TableSystem: no resource loader; table '{}' cannot load", path);
        return;
    }
    // Answered requests are swept out here, at the next load, so the list does not keep growing.
    std::erase_if(loads, [](const framework::AssetLoad& load) { return !load.Pending(); });
    loads.push_back(ResourceUtility::LoadAsset<framework::BytesAsset>(
        path, [parser = std::move(parser),
               onComplete = std::move(onComplete)](std::shared_ptr<framework::BytesAsset> asset) {
            // The view is good for this call only: a parser must copy what it keeps, as the bytes
            // are released next.
            if (parser) parser(asset->bytes);
            // Tables are read once: drop the cached bytes.
            ResourceUtility::UnLoadAsset(asset.get());
            if (onComplete) onComplete();
        }));
}

}  // namespace game
