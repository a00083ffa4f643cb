// A segment part placed at a random point of a line between two markers on
// every show of its segment. It works in world space, relative to markers
// that move with the segment.
#pragma once

#include "game/entities/LevelSegmentElement.h"

namespace engine {
class Transform;
}

namespace game {

class RandomTransformPosition : public LevelSegmentElement {
public:
    void OnSegmentInit() override {}
    void OnSegmentShow() override;
    void OnSegmentHide() override {}

    /// Puts the target at the point t (0..1) of the line from start to end.
    void PlaceAt(float t);

    // Template data: objects of the same template.
    engine::Transform* targetTrans = nullptr;
    engine::Transform* randomStartTrans = nullptr;
    engine::Transform* randomEndTrans = nullptr;
};

}  // namespace game
