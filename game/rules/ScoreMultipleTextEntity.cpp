/*
 * Keeps a text label above a growing roll and shows the current multiplier on it. The owner
 * attaches a roll after the label is shown and then passes in each new multiplier, while OnUpdate
 * places and turns the root every frame. The swing works on the text's own local rotation, apart
 * from the root rotation that follows the camera.
 */
#include "game/rules/ScoreMultipleTextEntity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "game/camera/CameraEntity.h"
#include "game/core/CommonUtility.h"
#include "game/roll/RollMeshGenerator.h"
#include "tween/Shortcuts.h"

#include <fmt/format.h>

namespace game {

void ScoreMultipleTextEntity::OnShow(const framework::UserData& userData) {
    EntityLogic::OnShow(userData);
    targetRollMeshGenerator = nullptr;
    // A reused label starts hidden until a multiplier above 1 arrives.
    if (multipleText) multipleText->SetEnabled(false);
}

void ScoreMultipleTextEntity::OnHide(bool isShutdown, const framework::UserData& userData) {
    targetRollMeshGenerator.Reset();
    // A swing still running would otherwise go on turning the text of a hidden label that may be
    // reused.
    if (multipleText) tween::Tweens::Kill(multipleText->transform());
    EntityLogic::OnHide(isShutdown, userData);
}

void ScoreMultipleTextEntity::AttachToRoll(engine::Handle<RollMeshGenerator> target) {
    targetRollMeshGenerator = target;
}

RollMeshGenerator* ScoreMultipleTextEntity::TargetRollMeshGenerator() const {
    return targetRollMeshGenerator.Get();
}

void ScoreMultipleTextEntity::UpdateScoreMultiple(int multiple) {
    if (!multipleText) return;
    multipleText->SetEnabled(multiple > 1);
    multipleText->text = fmt::format("x{}", multiple);
    engine::Transform* t = multipleText->transform();
    // An unfinished swing is dropped and the text set upright first, so quick rises do not add up
    // to a lasting tilt.
    tween::Tweens::Kill(t);
    t->SetLocalRotation(engine::IdentityRotation());
    // One swing about z and back.
    tween::DOPunchRotation(t, {0, 0, -60}, 0.2f, 0, 0);
}

void ScoreMultipleTextEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    EntityLogic::OnUpdate(elapseSeconds, realElapseSeconds);
    engine::Transform* root = CachedTransform();
    if (!root) return;
    // An inner radius of 0.3, a thickness of 0.2 and a lift of 0.5 put the label 1.0 above the
    // mesh root. Once the roll is gone the label keeps its last place but still turns with the
    // camera.
    if (RollMeshGenerator* roll = TargetRollMeshGenerator()) {
        if (engine::Transform* meshRoot = roll->MeshRoot())
            root->SetPosition(meshRoot->Position() +
                              engine::vec3::up *
                                  (roll->CurrentInnerRadius() + roll->CurrentThickness() + liftUpDistance));
    }
    if (CameraEntity* camera = CommonUtility::GetCurrentCameraEntity())
        if (engine::Transform* cameraTransform = camera->CameraTransform())
            root->SetRotation(cameraTransform->Rotation());
}

}  // namespace game
