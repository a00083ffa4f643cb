#include "game/data/SettingLoadSystem.h"

#include "engine/core/Log.h"
#include "framework/resource/ResourceComponent.h"
#include "game/core/Framework.h"
#include "game/data/SettingLoaders.h"

namespace game {

SettingLoadSystem::SettingLoadSystem() { SettingLoaders::Register(); }

SettingLoadSystem::~SettingLoadSystem() { *alive = false; }

void SettingLoadSystem::OnRemove() {
    SystemBase::OnRemove();
    *alive = false;
    if (auto* resource = Framework::Resource()) {
        resource->UnloadAsset(levelSegmentNames.get());
        resource->UnloadAsset(gameSetting.get());
    }
    levelSegmentNames.reset();
    gameSetting.reset();
}

void SettingLoadSystem::LoadSettings(std::function<void()> onComplete) {
    // Loads go to the framework's resource component directly; once the
    // game's ResourceUtility front door lands, these two calls move to it.
    framework::ResourceComponent* resource = Framework::Resource();
    if (!resource) {
        engine::Log::Error("SettingLoadSystem: no resource loader; the settings cannot load");
        return;
    }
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

    resource->LoadAsset<game::LevelSegmentNames>(
        kLevelSegmentNamesPath, [this, life, arrive](std::shared_ptr<game::LevelSegmentNames> names) {
            if (!*life) {
                if (auto* r = Framework::Resource()) r->UnloadAsset(names.get());
                return;
            }
            levelSegmentNames = std::move(names);
            arrive();
        });
    resource->LoadAsset<game::GameSetting>(
        kGameSettingPath, [this, life, arrive](std::shared_ptr<game::GameSetting> setting) {
            if (!*life) {
                if (auto* r = Framework::Resource()) r->UnloadAsset(setting.get());
                return;
            }
            gameSetting = std::move(setting);
            arrive();
        });
}

}  // namespace game
