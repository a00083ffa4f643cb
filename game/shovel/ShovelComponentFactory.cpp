/*
 * Builds the shovel's behaviour by adding components to the entity, one function per stage. In a
 * normal run the ready stage comes first and the started stage adds to it, while the test scene
 * gets its set in a single call. The setting is handed on as a shared pointer, so the components
 * of one shovel read the same ShovelSetting object. A null entity is ignored.
 */
#include "game/shovel/ShovelComponentFactory.h"

#include "game/shovel/CoinChecker.h"
#include "game/shovel/ShovelBlockOnStickCheck.h"
#include "game/shovel/ShovelBlockWallCheck.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelInput.h"
#include "game/shovel/ShovelLevelEndPointCheck.h"
#include "game/shovel/ShovelModelLoader.h"
#include "game/shovel/ShovelMovement.h"
#include "game/shovel/ShovelPare.h"

namespace game {

namespace {
/// The end point counts once it is this close ahead of the pare point, world units.
constexpr float kLevelEndPointCheckDistance = 1;
}  // namespace

void ShovelComponentFactory::AddGameReadyComponents(ShovelEntity* shovelEntity) {
    if (!shovelEntity) return;
    engine::Transform* root = shovelEntity->CachedTransform();
    const auto& setting = shovelEntity->ShovelSetting();
    // Input can be added before paring because it looks for ShovelPare only when a touch arrives.
    shovelEntity->AddComponent<ShovelInput>();
    shovelEntity->AddComponent<ShovelModelLoader>(root);
    shovelEntity->AddComponent<ShovelPare>(root, setting);
}

// Adds no input, model loader or paring, so it relies on AddGameReadyComponents having run for
// this entity. Only movement is tested for presence; the four checks are added on each call.
void ShovelComponentFactory::AddGameStartedComponents(ShovelEntity* shovelEntity) {
    if (!shovelEntity) return;
    engine::Transform* root = shovelEntity->CachedTransform();
    const auto& setting = shovelEntity->ShovelSetting();
    // Levels 1 and 2 already move the shovel from the moment the game is ready.
    if (!shovelEntity->ContainComponent(EntityComponentID::ShovelMovement))
        shovelEntity->AddComponent(ShovelMovement::Create(root, setting));
    // This constructor takes the setting first and the transform second, the reverse of the other
    // checks.
    shovelEntity->AddComponent<ShovelBlockWallCheck>(setting, root);
    shovelEntity->AddComponent<CoinChecker>(root, setting);
    shovelEntity->AddComponent<ShovelBlockOnStickCheck>(root, setting);
    // Uses the fixed distance above instead of the setting: an end point 0.8 ahead is noticed, one
    // 1.2 ahead is not yet.
    shovelEntity->AddComponent<ShovelLevelEndPointCheck>(root, kLevelEndPointCheckDistance);
}

void ShovelComponentFactory::AddTestSceneComponents(ShovelEntity* shovelEntity) {
    if (!shovelEntity) return;
    engine::Transform* root = shovelEntity->CachedTransform();
    const auto& setting = shovelEntity->ShovelSetting();
    // Added without looking for an existing ShovelMovement, so the entity is expected to come
    // without one.
    shovelEntity->AddComponent(ShovelMovement::Create(root, setting));
    shovelEntity->AddComponent<ShovelInput>();
    shovelEntity->AddComponent<ShovelPare>(root, setting);
    shovelEntity->AddComponent<ShovelModelLoader>(root);
    shovelEntity->AddComponent<ShovelBlockWallCheck>(setting, root);
    shovelEntity->AddComponent<CoinChecker>(root, setting);
    shovelEntity->AddComponent<ShovelBlockOnStickCheck>(root, setting);
}

}  // namespace game
