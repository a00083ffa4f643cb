#include "game/data/SettingLoadSystem.h"

#include "engine/core/Log.h"
#include "framework/resource/ResourceComponent.h"
#include "game/core/Framework.h"
#include "game/data/SettingLoaders.h"
#include "game/core/ResourceUtility.h"

namespace game {

SettingLoadSystem::SettingLoadSystem() {
    SettingLoaders::Register();
}

SettingLoadSystem::~SettingLoadSystem() {
    *alive = false;
}

void SettingLoadSystem::OnRemove() {
    SystemBase::OnRemove();
    *alive = false;
    ReleaseAsset(levelSegmentNames.get());
    ReleaseAsset(gameSetting.get());
    levelSegmentNames.reset();
    gameSetting.reset();
}

void SettingLoadSystem::RequestAsset(const char* assetPath, std::type_index type, Arrival onArrive) {
    if (!Framework::Resource()) {
        engine::Log::Error("SettingLoadSystem: no resource loader; '{}' cannot load", assetPath);
        return;
    }
    ResourceUtility::LoadAsset(assetPath, type, std::move(onArrive));
}

void SettingLoadSystem::ReleaseAsset(const void* asset) { ResourceUtility::UnLoadAsset(asset); }

namespace {
// A record that arrives after the system was removed goes straight back
// (the system itself may be gone, so no virtual call on it).
void DropLate(const std::shared_ptr<void>& asset) { ResourceUtility::UnLoadAsset(asset.get()); }
}  // namespace

void SettingLoadSystem::LoadSettings(std::function<void()> onComplete) {
    // One counter per call, so a second call completes on its own.
    struct Progress {
        int arrived = 0;
        std::function<void()> onComplete;
    };
    auto progress = std::make_shared<Progress>();
    progress->onComplete = std::move(onComplete);
    auto arrive = [progress] {
        if (++progress->arrived == 2 && progress->onComplete) progress->onComplete();
    };
    std::shared_ptr<bool> life = alive;

    RequestAsset(kLevelSegmentNamesPath, typeid(game::LevelSegmentNames),
                 [this, life, arrive](std::shared_ptr<void> a) {
                     if (!*life) return DropLate(a);
                     levelSegmentNames = std::static_pointer_cast<game::LevelSegmentNames>(std::move(a));
                     arrive();
                 });
    RequestAsset(kGameSettingPath, typeid(game::GameSetting), [this, life, arrive](std::shared_ptr<void> a) {
        if (!*life) return DropLate(a);
        gameSetting = std::static_pointer_cast<game::GameSetting>(std::move(a));
        arrive();
    });
}

}  // namespace game
