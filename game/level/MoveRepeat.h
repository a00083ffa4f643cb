// A segment part that shuttles between two markers for as long as its
// segment is shown: wait, move to the far marker, wait, move back, forever.
// Each show picks afresh which marker it starts from; each hide stops it
// where it is.
#pragma once

#include "game/entities/LevelSegmentElement.h"
#include "tween/Ease.h"
#include "tween/Tween.h"

namespace engine {
class Transform;
}

namespace game {

class MoveRepeat : public LevelSegmentElement {
public:
    void OnSegmentInit() override {}
    /// Draws r in [0, 1] and starts the loop from it (see StartMoving).
    void OnSegmentShow() override;
    /// Stops the loop without completing it; the object stays where it was.
    void OnSegmentHide() override;

    /// r above 0.5 starts at point1 and heads for point2; otherwise the other way round.
    /// A loop still running is stopped first, so only one ever runs.
    void StartMoving(float r);

    void OnDestroy() override { OnSegmentHide(); }

    // Template data; the markers share the parent of moveTransform.
    engine::Transform* moveTransform = nullptr;
    engine::Transform* point1 = nullptr;
    engine::Transform* point2 = nullptr;
    float moveOnceTime = 1;  ///< seconds per leg
    float stopTime = 0;      ///< seconds of pause before each leg
    tween::Ease moveEase = tween::Ease::Linear;

    /// The running loop; inactive when none.
    tween::Sequence moveSequence;
};

}  // namespace game
