// A level segment: one designer-built stretch of the level (stick, obstacles,
// coins, scenery) shown by a generator ahead of the shovel and hidden behind
// it. The entity manager reuses hidden instances, so the segment passes its
// create/show/hide hooks on to its elements, in list order, and each element
// returns to a fresh state on every show.
//
// The segment's root is its near end; it extends along its local +z up to
// the end marker, whose local z is the segment's length.
#pragma once

#include "engine/core/Math.h"
#include "game/entities/EntityLogic.h"
#include "game/level/SegmentType.h"

#include <vector>

namespace engine {
class Transform;
}

namespace game {

class LevelSegmentElement;

class LevelSegment : public EntityLogic {
public:
    SegmentType Type() const { return type; }
    /// Local z of the end marker; 0 when the template names none.
    float SegmentLength() const;

    void OnInit(const framework::UserData& userData) override;
    void OnShow(const framework::UserData& userData) override;
    void OnHide(bool isShutdown, const framework::UserData& userData) override;
    /// Where a shown segment waits until it is placed: far below the level.
    static const engine::Vector3 kWaitingPosition;

    // Template data.
    SegmentType type = SegmentType::Normal;
    /// Notified in this order. Objects of the same template, so they live as long as the segment.
    std::vector<LevelSegmentElement*> elemnts;
    /// Child marker at the far end.
    engine::Transform* segmentEndTrans = nullptr;
};

}  // namespace game
