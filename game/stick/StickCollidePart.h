// Sits on each collider object of a stick pattern (layer Stick) and points
// back to the pattern, so the shovel's downward ray can tell which pattern
// lies under the blade.
#pragma once

#include "engine/core/Component.h"

namespace game {

class StickPattern;

class StickCollidePart : public engine::Behaviour {
public:
    StickPattern* OwnerPattern() const { return ownerPattern; }
    /// Set in the template; the pattern of the same segment, so it outlives this part.
    StickPattern* ownerPattern = nullptr;
};

}  // namespace game
