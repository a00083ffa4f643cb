#include "game/camera/CameraEntity.h"

#include "engine/render/Camera.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "tween/Shortcuts.h"

namespace game {

engine::Transform* CameraEntity::CameraTransform() const {
    return camera ? camera->transform() : CachedTransform();
}

void CameraEntity::ShakeCamera() {
    engine::Transform* t = CameraTransform();
    if (!t) return;
    // A shake ends where it started; one begun during another would start
    // from a shaken pose and leave the camera off its place for good.
    tween::Tweens::Kill(t, true);
    tween::DOShakePosition(t, 0.3f, 1.0f, 10, 90.0f, false, true);
}

void CameraEntity::OnShow(const framework::UserData& userData) {
    EntityLogic::OnShow(userData);
    if (auto* ev = Framework::Event(); ev && !shovelBrokenSubscription)
        shovelBrokenSubscription = ev->Subscribe<&CameraEntity::OnShovelBroken>(this);
}

void CameraEntity::OnHide(bool isShutdown, const framework::UserData& userData) {
    EntityLogic::OnHide(isShutdown, userData);
    shovelBrokenSubscription.Reset();
    // The instance is reused: the next show starts with the camera in place.
    if (engine::Transform* t = CameraTransform()) tween::Tweens::Kill(t, true);
}

void CameraEntity::OnShovelBroken(void*, const OnShovelBrokenEventArgs&) {
    ShakeCamera();
}

}  // namespace game
