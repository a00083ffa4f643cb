// Breaks the shovel when the lowered blade meets a block standing on the
// stick. With the blade up the shovel passes over blocks unharmed.
#pragma once

#include "game/data/ShovelSetting.h"
#include "game/entities/EntityComponentBase.h"

#include <array>
#include <memory>

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class ShovelBlockOnStickCheck : public EntityComponentBase {
public:
    ShovelBlockOnStickCheck(engine::Transform* checkOriginTrans,
                            std::shared_ptr<ShovelSetting> shovelSetting);
    int ID() const override { return EntityComponentID::ShovelBlockOnStickCheck; }
    void OnEntityUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    engine::Transform* checkOriginTrans;
    std::shared_ptr<ShovelSetting> shovelSetting;
    /// One hit is enough to break; filled anew every frame.
    std::array<engine::Collider*, 1> cacheCollider{};
};

}  // namespace game
