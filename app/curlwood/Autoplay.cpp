#include "app/curlwood/Autoplay.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/shovel/ShovelEntity.h"

namespace curlwood {

using framework::EventHandler;

void Autoplay::Start() {
    if (auto* ev = game::Framework::Event()) {
        ev->Subscribe(game::GameEventID::OnGameReady, EventHandler::Bind<&Autoplay::OnGameReady>(this));
        subscribed_ = true;
    }
}

void Autoplay::OnDestroy() {
    if (subscribed_)
        if (auto* ev = game::Framework::Event())
            ev->Unsubscribe(game::GameEventID::OnGameReady, EventHandler::Bind<&Autoplay::OnGameReady>(this));
    subscribed_ = false;
}

void Autoplay::OnGameReady(void*, const framework::GameEventArgs&) {
    ready_ = true;
    down_ = false;
    clock_ = 0;
}

bool Autoplay::BlockNear() const {
    game::ShovelEntity* shovel = game::CommonUtility::GetCurrentShovelEntity();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!shovel || !shovel->CachedTransform() || !physics) return false;
    const uint32_t mask = engine::LayerMask(engine::Layers::BlockOnStick);
    // A little above the pare point, where the blocks stand on the stick.
    engine::Vector3 origin = shovel->CachedTransform()->Position() + engine::Vector3(0, 0.3f, 0);
    if (physics->Raycast(origin, engine::vec3::forward, blockLookAhead, mask,
                         engine::QueryTriggerInteraction::Collide))
        return true;
    // The ray misses a block it starts inside: look around the shovel too.
    engine::Collider* around[1];
    float reach = shovel->ShovelSetting()->BlockOnStickCheckRadius() + 0.5f;
    return physics->OverlapSphereNonAlloc(origin, reach, around, 1, mask,
                                          engine::QueryTriggerInteraction::Collide) > 0;
}

bool Autoplay::WallAhead(float distance) const {
    game::ShovelEntity* shovel = game::CommonUtility::GetCurrentShovelEntity();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!shovel || !shovel->CachedTransform() || !physics) return false;
    engine::Vector3 origin = shovel->CachedTransform()->Position() + engine::Vector3(0, 0.3f, 0);
    return physics->Raycast(origin, engine::vec3::forward, distance,
                            engine::LayerMask(engine::Layers::WallBreakChecker),
                            engine::QueryTriggerInteraction::Collide);
}

void Autoplay::Press(bool down) {
    auto* ev = game::Framework::Event();
    if (!ev || down == down_) return;
    down_ = down;
    clock_ = 0;
    if (down)
        ev->Fire(this, game::OnPlayerTouchDownEventArgs::Create());
    else
        ev->Fire(this, game::OnPlayerTouchUpEventArgs::Create());
}

void Autoplay::Update() {
    if (!game::Framework::Event()) return;
    // The test procedure counts as started from the first moment and has no
    // OnGameReady: its shovel's arrival is the signal.
    if (!ready_ && game::CommonUtility::IsGameStarted() && game::CommonUtility::GetCurrentShovelEntity()) {
        ready_ = true;
        down_ = false;
        clock_ = 0;
    }
    if (!ready_) return;
    float dt = engine::Time::DeltaTime();
    clock_ += dt;
    long long framesLeft = lastFrame - static_cast<long long>(engine::Time::FrameCount());
    if (lastFrame > 0 && static_cast<double>(framesLeft) * dt < 0.5) {
        Press(false);
        return;
    }
    if (BlockNear()) {
        Press(false);  // pass over it with the blade up
        return;
    }
    if (WallAhead(wallLookAhead)) {
        Press(false);  // throw the roll now, so it smashes the wall before the shovel gets there
        return;
    }
    if (!down_ && clock_ >= liftSeconds)
        Press(true);
    else if (down_ && clock_ >= holdSeconds && !WallAhead(wallRunUp))
        Press(false);  // but a roll meant for a wall keeps growing until the throw
}

}  // namespace curlwood
