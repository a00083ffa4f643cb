// The camera entity's behaviour. The camera never moves by itself: one focus
// component at a time (CameraFocusShovel, CameraFocusShovelWhenEnd,
// CameraFocusRoll) places the root after all updates of every frame, and
// turns the child camera towards what it follows. The child camera alone
// shakes when the shovel breaks, so following (root position) and shaking
// (camera local position) never write the same value.
#pragma once

#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"
#include "game/data/CameraSetting.h"
#include "game/entities/EntityLogic.h"

#include <memory>

namespace engine {
class Camera;
}

namespace game {

class CameraEntity : public EntityLogic {
public:
    /// The rendering camera, on a child of the root. Set in the template.
    engine::Camera* camera = nullptr;
    /// Never null: the template's setting, or the record's defaults.
    std::shared_ptr<game::CameraSetting> cameraSetting = std::make_shared<game::CameraSetting>();

    engine::Camera* Camera() const { return camera; }
    /// The camera's own transform; the root when the template names no camera.
    engine::Transform* CameraTransform() const;
    const std::shared_ptr<game::CameraSetting>& CameraSetting() const { return cameraSetting; }

    CameraEntity() = default;
    CameraEntity(const CameraEntity&) = delete;
    CameraEntity& operator=(const CameraEntity&) = delete;

    /// A short fading shake of the camera's local position (0.3 s, strength 1).
    void ShakeCamera();

    void OnShow(const framework::UserData& userData) override;
    void OnHide(bool isShutdown, const framework::UserData& userData) override;

private:
    void OnShovelBroken(void* sender, const OnShovelBrokenEventArgs& e);
    framework::Subscription shovelBrokenSubscription;
};

}  // namespace game
