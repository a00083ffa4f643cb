// The shovel entity's behaviour. Its root transform is the pare point. For
// now it carries only its setting; the shovel's components are attached by
// the procedures (and later by the shovel component factory).
#pragma once

#include "game/data/ShovelSetting.h"
#include "game/entities/EntityLogic.h"

#include <memory>

namespace game {

class ShovelEntity : public EntityLogic {
public:
    /// Never null: the template's setting, or the record's defaults.
    std::shared_ptr<ShovelSetting> shovelSetting = std::make_shared<ShovelSetting>();
};

}  // namespace game
