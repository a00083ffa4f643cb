/*
 * Lets the two components on an entity's root object reach each other by a fresh lookup, giving
 * null when there is no object.
 */
#include "framework/entity/EntityLogicBase.h"

#include "engine/core/GameObject.h"

namespace framework {

Entity* EntityLogicBase::GetEntity() const { return gameObject() ? gameObject()->GetComponent<Entity>() : nullptr; }

void EntityLogicBase::InternalSetVisible(bool visible) {
    if (gameObject()) gameObject()->SetActive(visible);
}

EntityLogicBase* Entity::Logic() const {
    return gameObject() ? gameObject()->GetComponent<EntityLogicBase>() : nullptr;
}

}  // namespace framework
