// Breaks the shovel when a wall stands right ahead of the pare point, blade
// up or down: its short forward ray hits the walls' check volumes.
#pragma once

#include "game/data/ShovelSetting.h"
#include "game/entities/EntityComponentBase.h"

#include <memory>

namespace engine {
class Transform;
}

namespace game {

class ShovelBlockWallCheck : public EntityComponentBase {
public:
    ShovelBlockWallCheck(std::shared_ptr<ShovelSetting> shovelSetting, engine::Transform* checkOriginTrans);
    int ID() const override { return EntityComponentID::ShovelBlockWallCheck; }
    void OnEntityUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    std::shared_ptr<ShovelSetting> shovelSetting;
    engine::Transform* checkOriginTrans;
};

}  // namespace game
