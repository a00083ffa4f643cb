// The end of a level: while the end roll grows the camera keeps following
// the shovel but backs away along its offset, by the setting's distance
// spread over the setting's duration. The pull-away rides on the follow, so
// the camera never falls behind the still moving shovel.
#pragma once

#include "game/data/CameraSetting.h"
#include "game/entities/EntityComponentBase.h"

#include <memory>

namespace engine {
class Transform;
}

namespace game {

class CameraFocusShovelWhenEnd : public EntityComponentBase {
public:
    CameraFocusShovelWhenEnd(engine::Transform* cameraRoot, engine::Transform* cameraTrans,
                             std::shared_ptr<CameraSetting> setting);

    int ID() const override { return EntityComponentID::CameraFocusShovelWhenEnd; }
    void OnEntityLateUpdate(float elapseSeconds) override;

    /// Seconds since the end phase began.
    float Timer() const { return timer; }

private:
    std::shared_ptr<CameraSetting> setting;
    engine::Transform* cameraRoot;
    engine::Transform* cameraTrans;
    float timer = 0;
};

}  // namespace game
