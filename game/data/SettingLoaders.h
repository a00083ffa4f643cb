// Reading setting records from their `.asset` files (JSON objects holding
// the record's fields by name). A field that is missing keeps the record's
// default; a field of the wrong type or out of its sound range is reported
// with the file and the field, and keeps the default too. A file that is not
// a JSON object does not load at all (the resource loader reports it).
#pragma once

#include "game/data/CameraSetting.h"
#include "game/data/GameSetting.h"
#include "game/data/LevelSegmentNames.h"
#include "game/data/RollGenerateSetting.h"
#include "game/data/ShovelSetting.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {

class SettingLoaders {
public:
    /// Registers one asset loader per record type with the framework, so that
    /// ResourceComponent::LoadAsset<T> / LoadAssetNow<T> produce the records.
    /// Idempotent; must run before the first setting or template load.
    static void Register();

    // Each answers the record read from `bytes`, or null with `error` set
    // when the bytes are not a JSON object. `path` names the file in messages.
    static std::shared_ptr<RollGenerateSetting> ParseRollGenerateSetting(const std::string& path,
                                                                         std::string_view bytes,
                                                                         std::string& error);
    static std::shared_ptr<ShovelSetting> ParseShovelSetting(const std::string& path, std::string_view bytes,
                                                             std::string& error);
    static std::shared_ptr<CameraSetting> ParseCameraSetting(const std::string& path, std::string_view bytes,
                                                             std::string& error);
    static std::shared_ptr<GameSetting> ParseGameSetting(const std::string& path, std::string_view bytes,
                                                         std::string& error);
    static std::shared_ptr<LevelSegmentNames> ParseLevelSegmentNames(const std::string& path,
                                                                     std::string_view bytes,
                                                                     std::string& error);
};

/// The start-up hook: same as SettingLoaders::Register().
inline void RegisterSettingLoaders() {
    SettingLoaders::Register();
}

}  // namespace game
