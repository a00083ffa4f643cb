// Drives the shovel forward at constant speed, paring or not. It runs one
// step before the other shovel components, so the pare point they read is
// already this frame's.
#pragma once

#include "game/data/ShovelSetting.h"
#include "game/entities/EntityComponentBase.h"

#include <memory>

namespace engine {
class Transform;
}

namespace game {

class ShovelMovement : public EntityComponentBase {
public:
    ShovelMovement(engine::Transform* moveTrans, std::shared_ptr<ShovelSetting> shovelSetting);
    static std::unique_ptr<ShovelMovement> Create(engine::Transform* moveTrans,
                                                  std::shared_ptr<ShovelSetting> shovelSetting);

    int ID() const override { return EntityComponentID::ShovelMovement; }
    int Priority() const override { return EntityComponentPriority::Common - 1; }
    /// Units per second.
    float MoveSpeed() const;

    void OnEntityUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    engine::Transform* moveTrans;
    std::shared_ptr<ShovelSetting> shovelSetting;
};

}  // namespace game
