/*
 * Self-removal goes through the owning entity; without an owner nothing happens.
 */
#include "game/entities/EntityComponentBase.h"

#include "game/entities/EntityLogic.h"

namespace game {

void EntityComponentBase::RemoveSelf() {
    if (owner) owner->RemoveComponent(this);
}

}  // namespace game
