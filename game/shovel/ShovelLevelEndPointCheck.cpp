/*
 * Each frame casts a ray along world forward against the LevelEndPoint layer and, on a hit, fires
 * OnShovelReachLevelEndPointEventArgs. It changes nothing on the shovel itself; what reaching the
 * end means is left to the event's listeners.
 */
#include "game/shovel/ShovelLevelEndPointCheck.h"

#include "engine/core/Transform.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"

namespace game {

ShovelLevelEndPointCheck::ShovelLevelEndPointCheck(engine::Transform* checkOriginTrans, float checkDistance)
    : checkOriginTrans(checkOriginTrans), checkDistance(checkDistance) {}

void ShovelLevelEndPointCheck::OnEntityUpdate(float, float) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!physics || !checkOriginTrans) return;
    if (!physics->Raycast(checkOriginTrans->Position(), engine::vec3::forward, checkDistance,
                          engine::LayerMask(engine::Layers::LevelEndPoint),
                          engine::QueryTriggerInteraction::Collide))
        return;
    // No flag remembers an earlier hit, so listeners must cope with the same event arriving on
    // consecutive frames.
    if (framework::EventComponent* ev = Framework::Event())
        ev->Fire(this, OnShovelReachLevelEndPointEventArgs::Create());
}

}  // namespace game
