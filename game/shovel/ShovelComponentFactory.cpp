#include "game/shovel/ShovelComponentFactory.h"

#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelMovement.h"

namespace game {

void ShovelComponentFactory::AddGameReadyComponents(ShovelEntity* shovelEntity) {
    if (!shovelEntity) return;
}

void ShovelComponentFactory::AddGameStartedComponents(ShovelEntity* shovelEntity) {
    if (!shovelEntity) return;
    engine::Transform* root = shovelEntity->CachedTransform();
    // Levels 1 and 2 already move the shovel from the moment the game is ready.
    if (!shovelEntity->ContainComponent(EntityComponentID::ShovelMovement))
        shovelEntity->AddComponent(ShovelMovement::Create(root, shovelEntity->ShovelSetting()));
}

void ShovelComponentFactory::AddTestSceneComponents(ShovelEntity* shovelEntity) {
    if (!shovelEntity) return;
    engine::Transform* root = shovelEntity->CachedTransform();
    shovelEntity->AddComponent(ShovelMovement::Create(root, shovelEntity->ShovelSetting()));
}

}  // namespace game
