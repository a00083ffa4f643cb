// RandomObjectEnable: one of the alternatives per show.
#include "game/level/RandomObjectEnable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace game {

void RandomObjectEnable::OnSegmentShow() {
    if (allObjects.empty()) return;
    for (engine::GameObject* go : allObjects)
        if (go) go->SetActive(false);
    // The upper bound is exclusive, so three entries give 0, 1 or 2. If a null entry is drawn, all
    // the alternatives stay off.
    int chosen = engine::Random::Range(0, static_cast<int>(allObjects.size()));
    if (allObjects[chosen]) allObjects[chosen]->SetActive(true);
}

}  // namespace game
