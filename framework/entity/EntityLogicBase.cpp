/*
 * Links an entity and its behaviour by component lookup on their shared object, whose active flag
 * decides visibility.
 */
#include "framework/entity/EntityLogicBase.h"

#include "engine/core/GameObject.h"

namespace framework {

Entity* EntityLogicBase::GetEntity() const {
    if (Entity* kept = entity_.Get()) return kept;
    Entity* found = gameObject() ? gameObject()->GetComponent<Entity>() : nullptr;
    // A miss is not kept, so an Entity added later is still found.
    if (found) entity_ = found;
    return found;
}

void EntityLogicBase::InternalSetVisible(bool visible) {
    if (gameObject()) gameObject()->SetActive(visible);
}

EntityLogicBase* Entity::Logic() const {
    return gameObject() ? gameObject()->GetComponent<EntityLogicBase>() : nullptr;
}

}  // namespace framework
