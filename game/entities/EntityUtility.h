// Front door to entity loading: finds EntitySystem in the registry on every
// call and does nothing (or answers -1 / false) when there is none.
#pragma once

#include "game/entities/EntitySystem.h"

namespace game {

class EntityUtility {
public:
    /// The request (dropping it cancels it); empty when no entity system is registered.
    static EntityLoad ShowEntity(std::string_view entityAssetPath, const std::string& groupName,
                                 EntitySystem::ShowCallback onShowComplete);
    static void HideEntity(int entityId);
    static void HideEntity(framework::Entity* entity);
};

}  // namespace game
