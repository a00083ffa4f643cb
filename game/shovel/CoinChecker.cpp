/*
 * Each update gathers the coin colliders within the setting's radius of the shovel's origin and
 * tells their pickable elements they were picked.
 */
#include "game/shovel/CoinChecker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/entities/LevelSegmentElement.h"

namespace game {

// A null setting is replaced by the defaults, so the update can use it unchecked.
CoinChecker::CoinChecker(engine::Transform* checkOriginTrans, std::shared_ptr<ShovelSetting> shovelSetting)
    : checkOriginTrans(checkOriginTrans),
      shovelSetting(shovelSetting ? std::move(shovelSetting) : std::make_shared<ShovelSetting>()) {}

void CoinChecker::OnEntityUpdate(float, float) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!physics || !checkOriginTrans) return;
    // The array's size caps the result, and Collide lets trigger colliders count as hits.
    int found = physics->OverlapSphereNonAlloc(checkOriginTrans->Position(), shovelSetting->CoinCheckRadius(),
                                               cacheCollider.data(), static_cast<int>(cacheCollider.size()),
                                               engine::LayerMask(engine::Layers::Coin),
                                               engine::QueryTriggerInteraction::Collide);
    // Only the first `found` entries belong to this query; later ones may be left from earlier
    // frames.
    for (int i = 0; i < found; ++i) {
        // Picking may fire events and switch colliders off, never destroy them, so the list stays sound.
        if (auto* coin = cacheCollider[i]->gameObject()->GetComponent<PickableSegmentElement>()) coin->OnPicked();
    }
}

}  // namespace game
