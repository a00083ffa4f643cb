/*
 * Follows the shovel like CameraFocusShovel while sliding the root from the normal offset to a
 * farther point on the same line. Both end points are rebuilt from the shovel's current position
 * on each update, and only the timer carries over between updates.
 */
#include "game/camera/CameraFocusShovelWhenEnd.h"

#include "engine/core/Transform.h"
#include "game/camera/CameraFocusShovel.h"
#include "game/core/CommonUtility.h"
#include "game/shovel/ShovelEntity.h"

namespace game {

CameraFocusShovelWhenEnd::CameraFocusShovelWhenEnd(engine::Transform* cameraRoot,
                                                   engine::Transform* cameraTrans,
                                                   std::shared_ptr<CameraSetting> setting)
    : setting(std::move(setting)), cameraRoot(cameraRoot), cameraTrans(cameraTrans) {}

void CameraFocusShovelWhenEnd::OnEntityLateUpdate(float elapseSeconds) {
    // The clock runs whether or not there is a shovel to follow.
    timer += elapseSeconds;
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    if (!shovel || !shovel->CachedTransform() || !cameraRoot || !setting) return;
    engine::Vector3 focus = shovel->CachedTransform()->Position();
    // With offset (0, 3, -4), of length 5, a pull-away distance of 5 and a duration of 2, the far
    // point is focus + (0, 6, -8); after 1 second t is 0.5 and the root stands at focus + (0, 4.5,
    // -6).
    engine::Vector3 offset = setting->CameraToFocusOffset();
    engine::Vector3 nearPos = focus + offset;
    engine::Vector3 farPos = nearPos + engine::Normalized(offset) * setting->CameraPullAwayDistanceWhenEnd();
    // No duration means "already there", not a division by zero.
    float duration = setting->CameraPullAwayDurationWhenEnd();
    // Clamped, so after the duration the camera holds the far distance and keeps following.
    float t = duration > 0 ? engine::Clamp01(timer / duration) : 1.0f;
    cameraRoot->SetPosition(engine::Lerp(nearPos, farPos, t));
    AimCamera(cameraRoot, cameraTrans, focus);
}

}  // namespace game
