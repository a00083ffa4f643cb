// Level segment: passes the entity hooks on to its elements.
#include "game/level/LevelSegment.h"

#include "engine/core/Transform.h"
#include "game/entities/LevelSegmentElement.h"

namespace game {

const engine::Vector3 LevelSegment::kWaitingPosition{0, -1000, 0};

float LevelSegment::SegmentLength() const {
    return segmentEndTrans ? segmentEndTrans->LocalPosition().z : 0.0f;
}

// Null entries (a template with a hole in its list) are skipped rather than
// taking the whole segment down.
void LevelSegment::OnInit(const framework::UserData& userData) {
    EntityLogic::OnInit(userData);
    for (size_t i = 0; i < elemnts.size(); ++i)
        if (elemnts[i]) elemnts[i]->OnSegmentInit();
}

void LevelSegment::OnShow(const framework::UserData& userData) {
    EntityLogic::OnShow(userData);
    // A shown segment stands at its template's place, the world origin, until
    // its generator's completion places it, a frame or so later. Waiting there,
    // its walls, blocks and coins would meet a shovel passing the origin (a
    // crate at z 12 broke the shovel at z 10 while the segment was due at 130),
    // so it waits far below the level instead.
    if (engine::Transform* root = CachedTransform()) root->SetPosition(kWaitingPosition);
    for (size_t i = 0; i < elemnts.size(); ++i)
        if (elemnts[i]) elemnts[i]->OnSegmentShow();
}

void LevelSegment::OnHide(bool isShutdown, const framework::UserData& userData) {
    EntityLogic::OnHide(isShutdown, userData);
    for (size_t i = 0; i < elemnts.size(); ++i)
        if (elemnts[i]) elemnts[i]->OnSegmentHide();
}

}  // namespace game
