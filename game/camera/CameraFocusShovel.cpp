/*
 * Places the camera root relative to the shovel on each late update, then turns the child camera
 * with AimCamera, which the other focus components share. The shovel is looked up anew each time,
 * so a replaced one is followed at once.
 */
#include "game/camera/CameraFocusShovel.h"

#include "engine/core/Transform.h"
#include "game/core/CommonUtility.h"
#include "game/shovel/ShovelEntity.h"

namespace game {

void AimCamera(engine::Transform* cameraRoot, engine::Transform* cameraTrans, engine::Vector3 target) {
    if (!cameraRoot || !cameraTrans) return;
    // Measured from the root, not from the camera, so a shake of the child's local position does
    // not alter the aim.
    engine::Vector3 look = target - cameraRoot->Position();
    // The limit is on the squared length, so it means a distance under about 0.000001, too short
    // to give a direction.
    if (engine::SqrMagnitude(look) < 1e-12f) return;
    cameraTrans->SetRotation(engine::LookRotation(look, engine::vec3::up));
}

CameraFocusShovel::CameraFocusShovel(engine::Transform* cameraRoot, engine::Transform* cameraTrans,
                                     std::shared_ptr<CameraSetting> setting)
    : setting(std::move(setting)), cameraRoot(cameraRoot), cameraTrans(cameraTrans) {}

void CameraFocusShovel::OnEntityLateUpdate(float) {
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    if (!shovel || !shovel->CachedTransform() || !cameraRoot || !setting) return;
    engine::Vector3 focus = shovel->CachedTransform()->Position();
    cameraRoot->SetPosition(focus + setting->CameraToFocusOffset());
    AimCamera(cameraRoot, cameraTrans, focus);
}

}  // namespace game
