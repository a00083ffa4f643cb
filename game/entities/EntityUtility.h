// Front door to entity loading: finds EntitySystem in the registry on every
// call and does nothing (or answers -1 / false) when there is none.
#pragma once

#include "game/entities/EntitySystem.h"

namespace game {

class EntityUtility {
public:
    /// The request's id, or -1 when no entity system is registered.
    static int ShowEntity(std::string_view entityAssetPath, const std::string& groupName,
                          EntitySystem::ShowCallback onShowComplete);
    static void HideEntity(int entityId);
    static void HideEntity(framework::Entity* entity);
    /// Cancels the id if it is still loading; a shown entity stays shown.
    static void TryStopEntityLoading(int entityId);
};

}  // namespace game
