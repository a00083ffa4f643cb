// The stick collider's link back to its pattern.
#include "game/stick/StickCollidePart.h"

#include "game/stick/StickPattern.h"

namespace game {

StickPattern* StickCollidePart::OwnerPattern() const {
    return ownerPattern.Get();
}

}  // namespace game
