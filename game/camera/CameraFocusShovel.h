// The run's camera: after all updates of each frame the camera root stands
// at the shovel plus the setting's offset and the camera looks at the
// shovel. Without a shovel the camera stays where it is.
#pragma once

#include "game/data/CameraSetting.h"
#include "game/entities/EntityComponentBase.h"

#include <memory>

namespace engine {
class Transform;
}

namespace game {

class CameraFocusShovel : public EntityComponentBase {
public:
    CameraFocusShovel(engine::Transform* cameraRoot, engine::Transform* cameraTrans,
                      std::shared_ptr<CameraSetting> setting);

    int ID() const override { return EntityComponentID::CameraFocusShovel; }
    void OnEntityLateUpdate(float elapseSeconds) override;

private:
    std::shared_ptr<CameraSetting> setting;
    engine::Transform* cameraRoot;
    engine::Transform* cameraTrans;
};

/// Turns `cameraTrans` so its forward runs from the root's position to `target`
/// (world up as the up hint). A target on the root itself leaves the rotation alone.
void AimCamera(engine::Transform* cameraRoot, engine::Transform* cameraTrans, engine::Vector3 target);

}  // namespace game
