// Turns its own object at a constant rate about an axis of its own local
// space (windmills, spinning signs). Usable anywhere in a template.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class Rotate : public engine::Behaviour {
public:
    void Update() override;

    engine::Vector3 rotateAxis{0, 1, 0};  ///< local space
    float rotateSpeed = 0;                ///< degrees per second
};

}  // namespace game
