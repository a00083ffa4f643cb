// A thrown roll: the behaviour the throw-out step puts on the roll's root
// object, next to its rigid body. Breakable blocks read its radius.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class Rigidbody;
}

namespace game {

struct RollParts;

class Roll : public engine::Behaviour {
public:
    /// Finds the rigid body of its own object; add the body first.
    Roll();
    ~Roll() override;
    /// Outer radius at the throw, in the roll's unscaled local units.
    float radius = 0;
    engine::Rigidbody* Rigidbody() const;

    void Awake() override;

    /// What the roll is made of, from its builder at the throw: handed to the
    /// roll pool when the roll is retired. Null for a roll made otherwise.
    std::unique_ptr<RollParts> parts;

private:
    friend class RollMeshGenerator;
    friend struct RollParts;
    /// Looks the body up now (the throw-out step does it right after adding).
    void FindRigidbody();
    engine::Ref<engine::Rigidbody> rigidbody;
};

}  // namespace game
