/*
 * Passes show and hide calls on to the registered EntitySystem, so callers need not hold a pointer
 * to it.
 */
#include "game/entities/EntityUtility.h"

#include "game/core/SystemEntry.h"

namespace game {

namespace {
EntitySystem* System() {
    return SystemEntry::GetSystem<EntitySystem>(SystemID::EntitySystem);
}
}  // namespace

EntityLoad EntityUtility::ShowEntity(std::string_view entityAssetPath, const std::string& groupName,
                                     EntitySystem::ShowCallback onShowComplete) {
    EntitySystem* s = System();
    // The empty load has no system and id -1, so Pending() is false, and onShowComplete never
    // runs.
    if (!s) return {};
    return s->ShowEntity(entityAssetPath, groupName, std::move(onShowComplete));
}

void EntityUtility::HideEntity(int entityId) {
    if (EntitySystem* s = System()) s->HideEntity(entityId);
}

void EntityUtility::HideEntity(framework::Entity* entity) {
    if (EntitySystem* s = System()) s->HideEntity(entity);
}

}  // namespace game
