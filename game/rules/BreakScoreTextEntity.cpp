/*
 * Runs one floating score number as two tweens of equal length started together, one lifting the
 * transform and one fading the text. The end of the lift hides the entity, and hiding kills both
 * tweens, so neither carries over into the next use. Each update copies the camera's rotation,
 * which keeps the number flat to the screen.
 */
#include "game/rules/BreakScoreTextEntity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "game/camera/CameraEntity.h"
#include "game/core/CommonUtility.h"
#include "game/entities/EntityUtility.h"
#include "tween/Shortcuts.h"

#include <string>

namespace game {

void BreakScoreTextEntity::OnShow(const framework::UserData& userData) {
    EntityLogic::OnShow(userData);
    // Undo the last fade of a reused instance.
    if (scoreText) scoreText->color = engine::Color(1, 1, 1, 1);
}

void BreakScoreTextEntity::OnHide(bool isShutdown, const framework::UserData& userData) {
    if (CachedTransform()) tween::Tweens::Kill(CachedTransform());
    // The fade is tagged with this entity rather than the transform, so it needs its own kill.
    tween::Tweens::Kill(this);
    EntityLogic::OnHide(isShutdown, userData);
}

void BreakScoreTextEntity::ShowScore(engine::Vector3 position, int score) {
    engine::Transform* root = CachedTransform();
    if (!root) return;
    if (scoreText) scoreText->text = std::to_string(score);
    root->SetPosition(position);
    engine::Ref<BreakScoreTextEntity> self(this);
    tween::DOMove(root, position + engine::vec3::up * floatingUpDistance, floatingDuration)
        .OnComplete([self] {
            if (BreakScoreTextEntity* text = self.Get())
                if (text->Available()) EntityUtility::HideEntity(text->Entity());
        });
    if (scoreText) {
        engine::TextMesh* text = scoreText;
        // InQuart fades by the fourth power of elapsed time: 1 s into the default 2 s, alpha is
        // still 1 - 0.5^4, about 0.94.
        tween::DOFade([text] { return text->color; }, [text](engine::Color c) { text->color = c; }, 0.0f,
                      floatingDuration, text)
            .SetEase(tween::Ease::InQuart)
            .SetTarget(this);
    }
}

void BreakScoreTextEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    EntityLogic::OnUpdate(elapseSeconds, realElapseSeconds);
    if (CameraEntity* camera = CommonUtility::GetCurrentCameraEntity())
        if (engine::Transform* cameraTransform = camera->CameraTransform())
            if (CachedTransform()) CachedTransform()->SetRotation(cameraTransform->Rotation());
}

}  // namespace game
