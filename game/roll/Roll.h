// A thrown roll: the behaviour the throw-out step puts on the roll's root
// object, next to its rigid body. Breakable blocks read its radius.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

class Roll : public engine::Behaviour {
public:
    /// Finds the rigid body of its own object; add the body first.
    Roll();
    /// Outer radius at the throw, in the roll's unscaled local units.
    float radius = 0;
    engine::Rigidbody* Rigidbody() const;

    void Awake() override;

private:
    friend class RollMeshGenerator;
    /// Looks the body up now (the throw-out step does it right after adding).
    void FindRigidbody();
    engine::Ref<engine::Rigidbody> rigidbody;
};

}  // namespace game
