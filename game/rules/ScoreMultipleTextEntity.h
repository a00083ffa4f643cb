// The multiplier label of the growing roll: "x2", "x3", ... just above the
// roll's outer surface, turned like the camera so it always faces the
// screen, with a short swing each time the multiplier rises. A multiplier of
// 1 is never shown. One at a time; the score system shows and hides it.
#pragma once

#include "engine/core/Handle.h"
#include "game/entities/EntityLogic.h"

namespace engine {
class TextMesh;
}

namespace game {

class RollMeshGenerator;

class ScoreMultipleTextEntity : public EntityLogic {
public:
    void OnShow(const framework::UserData& userData) override;
    void OnHide(bool isShutdown, const framework::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    /// Follows `target` until it is gone or another one is attached.
    void AttachToRoll(engine::Handle<RollMeshGenerator> target);
    void UpdateScoreMultiple(int multiple);

    RollMeshGenerator* TargetRollMeshGenerator() const;

    /// Template data.
    engine::TextMesh* multipleText = nullptr;
    float liftUpDistance = 0.5f;  ///< world units above the roll's outer surface

private:
    // Belongs to the shovel's paring and dies with the throw, possibly a
    // frame before this label is hidden: read through its handle each time.
    engine::Handle<RollMeshGenerator> targetRollMeshGenerator;
};

}  // namespace game
