// The behaviour that advances every tween once per frame, in the update phase.
//
// A behaviour rather than an engine module: modules have no hook in the update
// phase, and tween callbacks run game code that expects to run among the other
// behaviours' updates (before routines and late update). It is created on the
// first tween, on its own object that survives scene changes; when it goes (the
// engine shutting down) every tween is dropped with it.
#pragma once

#include "engine/core/Component.h"

namespace tween {

class TweenRunner : public engine::Behaviour {
public:
    void Update() override;
    void OnDestroy() override;
};

}  // namespace tween
