// A wall of bricks across the stick. A big and fast enough thrown roll
// smashes it into loose bricks (and scores for it); a weaker one bounces
// off. Its check volume sits on the WallBreakChecker layer, where the
// shovel's forward ray finds it: a standing wall breaks the shovel.
//
// Standing: bricks kinematic, colliders off, under brickRootTransform.
// Broken: bricks loose at the scene root and dynamic, the volume off.
// Hiding and showing the segment rebuilds the wall.
//
// The behaviour sits on the object of its check volume, so the volume's
// trigger notices reach it.
#pragma once

#include "engine/core/Object.h"
#include "game/entities/LevelSegmentElement.h"

#include <vector>

namespace engine {
class BoxCollider;
class Transform;
}  // namespace engine

namespace game {

class Brick;

class BlockWall : public KnockableSegmentElement {
public:
    /// Volume on; every brick records where it was built.
    void OnSegmentInit() override;
    /// Volume on; the wall rebuilt.
    void OnSegmentShow() override;
    /// The wall rebuilt.
    void OnSegmentHide() override;

    void OnTriggerEnter(engine::Collider* other) override;
    /// Every brick loose and dynamic, then OnBlockBroken with the wall's position.
    void Break();
    void KnockAway() override;
    void OnDestroy() override;

    // Template data: objects of the same template.
    engine::BoxCollider* checkBoxCollider = nullptr;
    float breakableRollMinRadius = 0;    ///< world units
    float breakableRollMinVelocity = 0;  ///< world units per second
    engine::Transform* brickRootTransform = nullptr;
    std::vector<Brick*> brickList;

private:
    void ResetBricks();
    /// Loose bricks live at the scene root, beyond the template's lifetime.
    std::vector<engine::Ref<Brick>> bricks;
};

}  // namespace game
