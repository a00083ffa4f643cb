// The thrown roll behaviour.
#include "game/roll/Roll.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace game {

Roll::Roll() = default;

engine::Rigidbody* Roll::Rigidbody() const {
    return rigidbody.Get();
}

void Roll::Awake() {
    // A body found earlier is kept; the lookup runs only while the reference is empty.
    if (!rigidbody) FindRigidbody();
}

void Roll::FindRigidbody() {
    // Without an owning object the reference stays as it was.
    if (gameObject()) rigidbody = gameObject()->GetComponent<engine::Rigidbody>();
}

}  // namespace game
