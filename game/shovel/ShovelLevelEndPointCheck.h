// Notices the level's end point just ahead of the shovel. It reports on
// every frame the ray hits, until the end of the run removes it.
#pragma once

#include "game/entities/EntityComponentBase.h"

namespace engine {
class Transform;
}

namespace game {

class ShovelLevelEndPointCheck : public EntityComponentBase {
public:
    /// `checkDistance`: world units ahead of the origin.
    ShovelLevelEndPointCheck(engine::Transform* checkOriginTrans, float checkDistance);
    int ID() const override { return EntityComponentID::ShovelLevelEndPointCheck; }
    void OnEntityUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    engine::Transform* checkOriginTrans;
    float checkDistance;
};

}  // namespace game
