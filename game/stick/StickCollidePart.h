// Sits on each collider object of a stick pattern (layer Stick) and points
// back to the pattern, so the shovel's downward ray can tell which pattern
// lies under the blade.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class StickPattern;

class StickCollidePart : public engine::Behaviour {
public:
    /// Null when unset or destroyed.
    StickPattern* OwnerPattern() const;
    engine::Ref<StickPattern> ownerPattern;
};

}  // namespace game
