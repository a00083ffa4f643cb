// RandomTransformPosition: a random point of the marker line per show.
#include "game/level/RandomTransformPosition.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace game {

void RandomTransformPosition::OnSegmentShow() {
    PlaceAt(engine::Random::Value());
}

void RandomTransformPosition::PlaceAt(float t) {
    if (!targetTrans || !randomStartTrans || !randomEndTrans) return;
    engine::Vector3 a = randomStartTrans->Position();
    engine::Vector3 b = randomEndTrans->Position();
    targetTrans->SetPosition(a + (b - a) * t);
}

}  // namespace game
