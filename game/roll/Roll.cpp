// The thrown roll behaviour.
#include "game/roll/Roll.h"

#include "engine/core/GameObject.h"
// TODO(merge): physics is not on main yet; drop the guard once it is.
#if __has_include("engine/physics/Rigidbody.h")
#include "engine/physics/Rigidbody.h"
#define CURLWOOD_HAS_PHYSICS 1
#endif

namespace game {

Roll::Roll() = default;

engine::Rigidbody* Roll::Rigidbody() const {
#ifdef CURLWOOD_HAS_PHYSICS
    return rigidbody.Get();
#else
    return nullptr;
#endif
}

void Roll::Awake() {
    if (!rigidbody) FindRigidbody();
}

void Roll::FindRigidbody() {
#ifdef CURLWOOD_HAS_PHYSICS
    if (gameObject()) rigidbody = gameObject()->GetComponent<engine::Rigidbody>();
#endif
}

}  // namespace game
