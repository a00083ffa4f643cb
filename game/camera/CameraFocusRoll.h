// After the end roll is thrown: the camera glides with the roll at ground
// height, keeping the offset it had from the shovel when the roll left, so
// whatever pull-away it had reached stays. The roll's bounces do not move
// the camera up and down.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/entities/EntityComponentBase.h"

namespace engine {
class Transform;
}

namespace game {

class Roll;

class CameraFocusRoll : public EntityComponentBase {
public:
    /// Takes the offset now: the root's position minus the current shovel's
    /// (minus the roll's ground point when there is no shovel, so the camera
    /// does not jump).
    CameraFocusRoll(engine::Transform* cameraRoot, engine::Transform* cameraTrans, Roll* focusRoll);

    int ID() const override { return EntityComponentID::CameraFocusRoll; }
    void OnEntityLateUpdate(float elapseSeconds) override;

    engine::Vector3 Offset() const { return offset; }

private:
    engine::Transform* cameraRoot;
    engine::Transform* cameraTrans;
    engine::Ref<Roll> focusRoll;
    engine::Vector3 offset{0, 0, 0};
};

}  // namespace game
