// Stands in a replay where the recorded run's player (the autoplay bot, a
// test's scripted finger) stood among the behaviours, and feeds the
// recorded pointers in its update: a pointer fed earlier or later in the
// frame than it was recorded would be handled before or after other
// behaviours, and the run would drift.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ReplayPlayer;

class ReplayDriver : public engine::Behaviour {
public:
    /// The replay being played (an engine module; it outlives every behaviour).
    ReplayPlayer* player = nullptr;

    void Update() override;
};

}  // namespace game
