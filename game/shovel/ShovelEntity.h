// The shovel entity's behaviour. Its root transform faces world forward and
// is the pare point: the blade tip sits on it, and every shovel probe starts
// there. Its components are attached in stages by ShovelComponentFactory.
#pragma once

#include "game/data/ShovelSetting.h"
#include "game/entities/EntityLogic.h"

#include <memory>

namespace game {

class ShovelEntity : public EntityLogic {
public:
    /// Never null: the template's setting, or the record's defaults.
    const std::shared_ptr<game::ShovelSetting>& ShovelSetting() const { return shovelSetting; }

    std::shared_ptr<game::ShovelSetting> shovelSetting = std::make_shared<game::ShovelSetting>();
};

}  // namespace game
