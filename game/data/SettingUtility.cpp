/*
 * Both getters hold no state: each call fetches the load system afresh and forwards its pointer,
 * so callers test for null every time, not just once.
 */
#include "game/data/SettingUtility.h"

#include "game/core/SystemEntry.h"
#include "game/core/SystemID.h"
#include "game/data/SettingLoadSystem.h"

namespace game {

const game::GameSetting* SettingUtility::GameSetting() {
    auto* s = SystemEntry::GetSystem<SettingLoadSystem>(SystemID::SettingLoadSystem);
    return s ? s->GameSetting() : nullptr;
}

const game::LevelSegmentNames* SettingUtility::LevelSegmentNames() {
    auto* s = SystemEntry::GetSystem<SettingLoadSystem>(SystemID::SettingLoadSystem);
    return s ? s->LevelSegmentNames() : nullptr;
}

}  // namespace game
