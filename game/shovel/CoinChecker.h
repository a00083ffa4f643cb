// Picks the coins around the shovel. A picked coin switches its collider
// off, so the next frame's query no longer finds it; more coins than the
// cache holds are picked over the following frames.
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

class CoinChecker : public EntityComponentBase {
public:
    static constexpr int kMaxCoinsPerFrame = 10;

    CoinChecker(engine::Transform* checkOriginTrans, std::shared_ptr<ShovelSetting> shovelSetting);
    int ID() const override { return EntityComponentID::CoinChecker; }
    void OnEntityUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    engine::Transform* checkOriginTrans;
    std::shared_ptr<ShovelSetting> shovelSetting;
    std::array<engine::Collider*, kMaxCoinsPerFrame> cacheCollider{};
};

}  // namespace game
