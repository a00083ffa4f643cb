// The front door to the global setting records: looks SettingLoadSystem up
// in the registry on every call (a pending system is found too) and answers
// null while it is missing or its records have not arrived.
#pragma once

#include "game/data/GameSetting.h"
#include "game/data/LevelSegmentNames.h"

namespace game {

class SettingUtility {
public:
    static const game::GameSetting* GameSetting();
    static const game::LevelSegmentNames* LevelSegmentNames();
};

}  // namespace game
