/*
 * Turns changes in a behaviour's enabled flag, its object's active state and its destroying mark
 * into Awake, OnEnable and OnDisable calls, and hands routines to the running engine.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

#include <exception>

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshState();
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled_ && !destroying_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

using detail::Guarded;

void Behaviour::RefreshState() {
    if (!gameObject_) return;
    bool active = !destroying_ && gameObject_->ActiveInHierarchy();
    if (active && !awoken_) {
        // Set before the hook, so a SetEnabled inside Awake, which re-enters here, cannot run
        // Awake twice.
        awoken_ = true;
        Guarded("Awake", [this] { Awake(); });
        // Awake may deactivate or destroy its own object; without a second look OnEnable would
        // still run.
        active = !destroying_ && gameObject_->ActiveInHierarchy();
    }
    bool shouldEnable = active && enabled_;
    if (shouldEnable && !enableCalled_) {
        enableCalled_ = true;
        Guarded("OnEnable", [this] { OnEnable(); });
    } else if (!shouldEnable && enableCalled_) {
        enableCalled_ = false;
        Guarded("OnDisable", [this] { OnDisable(); });
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    Engine* e = Engine::Instance();
    if (!e) return {};
    // The engine turns away a runner on an inactive object, but a merely disabled one can still
    // start routines.
    return e->StartRoutine(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (Engine* e = Engine::Instance()) e->StopRoutine(handle);
}

}  // namespace engine
