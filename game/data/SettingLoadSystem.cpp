#include "game/data/SettingLoadSystem.h"

#include "engine/core/Log.h"
#include "framework/resource/ResourceComponent.h"
#include "game/core/Framework.h"
#include "game/data/SettingLoaders.h"
#include "game/core/ResourceUtility.h"

namespace game {

SettingLoadSystem::SettingLoadSystem() {
    // Done in the constructor so that the parsers are in place before LoadSettings can request a
    // record.
    SettingLoaders::Register();
}

// The pending loads go with the system (members): nothing arrives after it.
SettingLoadSystem::~SettingLoadSystem() = default;

void SettingLoadSystem::OnRemove() {
    SystemBase::OnRemove();
    // Whatever has not arrived never will.
    loads.clear();
    ReleaseAsset(levelSegmentNames.get());
    ReleaseAsset(gameSetting.get());
    levelSegmentNames.reset();
    gameSetting.reset();
}

framework::AssetLoad SettingLoadSystem::RequestAsset(const char* assetPath, std::type_index type,
                                                     Arrival onArrive) {
    if (!Framework::Resource()) {
        engine::Log::Error("SettingLoadSystem: no resource loader; '{}' cannot load", assetPath);
        return {};
    }
    return ResourceUtility::LoadAsset(assetPath, type, std::move(onArrive));
}

void SettingLoadSystem::ReleaseAsset(const void* asset) { ResourceUtility::UnLoadAsset(asset); }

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
    std::erase_if(loads, [](const framework::AssetLoad& load) { return !load.Pending(); });

    // `this` is safe in both: the loads are cancelled when the system is removed or freed.
    loads.push_back(RequestAsset(
        kLevelSegmentNamesPath, typeid(game::LevelSegmentNames), [this, arrive](std::shared_ptr<void> a) {
            levelSegmentNames = std::static_pointer_cast<game::LevelSegmentNames>(std::move(a));
            arrive();
        }));
    loads.push_back(
        RequestAsset(kGameSettingPath, typeid(game::GameSetting), [this, arrive](std::shared_ptr<void> a) {
            gameSetting = std::static_pointer_cast<game::GameSetting>(std::move(a));
            arrive();
        }));
}

}  // namespace game
