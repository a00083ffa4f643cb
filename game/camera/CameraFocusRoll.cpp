/*
 * Moves the camera root by an offset measured once, in the constructor, and reapplied to the
 * roll's ground point on each late update. Placing comes first and AimCamera second, because the
 * aim is computed from the root's new position.
 */
#include "game/camera/CameraFocusRoll.h"

#include "engine/core/Transform.h"
#include "game/camera/CameraFocusShovel.h"
#include "game/core/CommonUtility.h"
#include "game/roll/Roll.h"
#include "game/shovel/ShovelEntity.h"

namespace game {

namespace {
engine::Vector3 GroundPoint(const Roll& roll) {
    engine::Vector3 p = roll.transform()->Position();
    p.y = 0;
    return p;
}
}  // namespace

// Inside the body the names mean the raw parameters, not the members. With no root, or with
// neither shovel nor roll, the offset stays zero.
CameraFocusRoll::CameraFocusRoll(engine::Transform* cameraRoot, engine::Transform* cameraTrans,
                                 Roll* focusRoll)
    : cameraRoot(cameraRoot), cameraTrans(cameraTrans), focusRoll(focusRoll) {
    if (!cameraRoot) return;
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    if (shovel && shovel->CachedTransform())
        offset = cameraRoot->Position() - shovel->CachedTransform()->Position();
    else if (focusRoll)
        offset = cameraRoot->Position() - GroundPoint(*focusRoll);
}

void CameraFocusRoll::OnEntityLateUpdate(float) {
    Roll* roll = focusRoll.Get();
    // Once the reference yields no roll, the camera keeps its last pose.
    if (!roll || !cameraRoot) return;
    engine::Vector3 p = GroundPoint(*roll);
    cameraRoot->SetPosition(p + offset);
    AimCamera(cameraRoot, cameraTrans, p);
}

}  // namespace game
