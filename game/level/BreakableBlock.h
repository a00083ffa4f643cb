// A block that a big and fast enough thrown roll smashes into pieces (and
// scores for); a weaker roll bounces off it. Placed on the stick with its
// check volume on the BlockOnStick layer, it is also what breaks a shovel
// that pares into it, until a roll has smashed it.
//
// Intact: the view is shown, the pieces root is inactive, the check volume
// is on. Broken: the view is hidden, the pieces fall loose at the scene root,
// the volume is off. Hiding the segment gathers the pieces back.
//
// The behaviour sits on the object of its check volume, so the volume's
// trigger notices reach it.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/entities/LevelSegmentElement.h"

#include <vector>

namespace engine {
class BoxCollider;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class BreakableBlock : public KnockableSegmentElement {
public:
    /// Records the pieces as built.
    void OnSegmentInit() override;
    void OnSegmentShow() override;
    /// Gathers the pieces back and shows the intact view.
    void OnSegmentHide() override;

    void OnTriggerEnter(engine::Collider* other) override;
    /// Hides the view, lets the pieces fall and fires OnBlockBroken with this block's position.
    void Break();
    void KnockAway() override;
    void OnDestroy() override;

    // Template data: objects of the same template.
    engine::BoxCollider* checkBoxCollider = nullptr;
    float breakableRollMinRadius = 0;    ///< world units
    float breakableRollMinVelocity = 0;  ///< world units per second
    engine::Transform* piecesRoot = nullptr;
    engine::GameObject* viewObject = nullptr;

    std::vector<engine::Vector3> piecesOriginLocalPositionList;
    std::vector<engine::Quaternion> piecesOriginLocalRotationList;
    std::vector<engine::Transform*> piecesTransformList;

private:
    void ResetPieces();
    /// Loose pieces live at the scene root, beyond the template's lifetime.
    std::vector<engine::Ref<engine::GameObject>> pieceObjects;
};

}  // namespace game
