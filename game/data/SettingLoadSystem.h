// Loads the two global setting records (segment names, game setting) by
// path at start-up and holds them for the rest of the program. Other code
// reaches them through SettingUtility; templates reference their own
// records (roll, shovel, camera) directly.
#pragma once

#include "framework/resource/ResourceComponent.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"
#include "game/data/GameSetting.h"
#include "game/data/LevelSegmentNames.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace game {

class SettingLoadSystem : public SystemBase {
public:
    static constexpr const char* kLevelSegmentNamesPath = "Assets/Game/Setting/LevelSegmentNames.asset";
    static constexpr const char* kGameSettingPath = "Assets/Game/Setting/GameSetting.asset";

    SettingLoadSystem();
    ~SettingLoadSystem() override;

    int ID() const override { return SystemID::SettingLoadSystem; }
    void OnRemove() override;

    /// Requests both records; `onComplete` runs once, in a later frame, when
    /// both have arrived (in either order). A record that fails to load never
    /// arrives, and `onComplete` is then never called.
    void LoadSettings(std::function<void()> onComplete);

    /// Null until loaded.
    const game::LevelSegmentNames* LevelSegmentNames() const { return levelSegmentNames.get(); }
    const game::GameSetting* GameSetting() const { return gameSetting.get(); }

protected:
    using Arrival = std::function<void(std::shared_ptr<void> asset)>;
    /// One asset request, answered in a later frame (or never, on failure, or
    /// once the returned load is dropped). The one place that talks to the resource loader.
    virtual framework::AssetLoad RequestAsset(const char* assetPath, std::type_index type, Arrival onArrive);
    /// Hands a record back to the resource loader.
    virtual void ReleaseAsset(const void* asset);

private:
    std::shared_ptr<game::LevelSegmentNames> levelSegmentNames;
    std::shared_ptr<game::GameSetting> gameSetting;
    /// The requests not answered yet; dropping them cancels them.
    std::vector<framework::AssetLoad> loads;
};

}  // namespace game
