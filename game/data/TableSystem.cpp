#include "game/data/TableSystem.h"

#include "engine/core/Log.h"
#include "framework/resource/ResourceComponent.h"
#include "game/core/Framework.h"
#include "game/core/ResourceUtility.h"
#include "game/data/LevelDistanceTable.h"

namespace game {

namespace {
struct TableEntry {
    const char* name;
    void (*parse)(std::string_view bytes);
};
constexpr TableEntry kTables[] = {
    {"LevelDistance", &LevelDistanceTable::Parse},
};
}  // namespace

TableSystem::~TableSystem() {
    *alive = false;
}

void TableSystem::OnRemove() {
    SystemBase::OnRemove();
    *alive = false;
}

void TableSystem::LoadAllTables(std::function<void()> onComplete) {
    struct Progress {
        size_t done = 0;
        std::function<void()> onComplete;
    };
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
    std::shared_ptr<bool> life = alive;
    ResourceUtility::LoadAsset<framework::BytesAsset>(
        path, [life, parser = std::move(parser),
               onComplete = std::move(onComplete)](std::shared_ptr<framework::BytesAsset> asset) {
            if (*life && parser) parser(asset->bytes);
            // Tables are read once: drop the cached bytes.
            ResourceUtility::UnLoadAsset(asset.get());
            if (*life && onComplete) onComplete();
        });
}

}  // namespace game
