// MoveRepeat: the shuttle loop.
#include "game/level/MoveRepeat.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "tween/Shortcuts.h"

namespace game {

// The draw decides only the starting marker; from there the path is the same loop.
void MoveRepeat::OnSegmentShow() {
    StartMoving(engine::Random::Value());
}

void MoveRepeat::StartMoving(float r) {
    // Stopping comes before the null checks, so a missing marker also ends the old loop.
    OnSegmentHide();
    if (!moveTransform || !point1 || !point2) return;
    engine::Transform* start = r > 0.5f ? point1 : point2;
    engine::Transform* target = r > 0.5f ? point2 : point1;
    engine::Vector3 from = start->LocalPosition();
    engine::Vector3 to = target->LocalPosition();
    moveTransform->SetLocalPosition(from);
    moveSequence = tween::NewSequence();
    // The cycle ends back at `from`, so each restart begins without a jump. With stopTime 0.5 and
    // moveOnceTime 1, one cycle lasts 3 seconds.
    moveSequence.AppendInterval(stopTime)
        .Append(tween::DOLocalMove(moveTransform, to, moveOnceTime).SetEase(moveEase))
        .AppendInterval(stopTime)
        .Append(tween::DOLocalMove(moveTransform, from, moveOnceTime).SetEase(moveEase))
        .SetLoops(-1, tween::LoopType::Restart)
        .SetLink(moveTransform->gameObject());
}

void MoveRepeat::OnSegmentHide() {
    if (moveSequence.IsActive()) moveSequence.Kill(false);
    moveSequence = tween::Sequence();
}

}  // namespace game
