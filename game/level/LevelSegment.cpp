// Level segment: passes the entity hooks on to its elements.
#include "game/level/LevelSegment.h"

#include "engine/core/Transform.h"
#include "game/level/LevelSegmentElement.h"

namespace game {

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
    for (size_t i = 0; i < elemnts.size(); ++i)
        if (elemnts[i]) elemnts[i]->OnSegmentShow();
}

void LevelSegment::OnHide(bool isShutdown, const framework::UserData& userData) {
    EntityLogic::OnHide(isShutdown, userData);
    for (size_t i = 0; i < elemnts.size(); ++i)
        if (elemnts[i]) elemnts[i]->OnSegmentHide();
}

}  // namespace game
