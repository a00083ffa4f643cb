// Coin: spin, pick by trigger or by the shovel's check.
#include "game/level/Coin.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Layers.h"
#include "engine/physics/SphereCollider.h"
#include "framework/event/EventComponent.h"
#include "game/core/EffectsUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"

namespace game {

void Coin::OnSegmentShow() {
    isPicked = false;
    if (sphereCollider) sphereCollider->SetEnabled(true);
    if (coinTrans) coinTrans->gameObject()->SetActive(true);
}

// Nothing here tests isPicked, so a direct call always fires the event again. The effect takes its
// place from the visual, or from the coin's own object when the template names none.
void Coin::OnPicked() {
    isPicked = true;
    EffectsUtility::CoinPicked((coinTrans ? coinTrans : transform())->Position());
    if (sphereCollider) sphereCollider->SetEnabled(false);
    if (coinTrans) coinTrans->gameObject()->SetActive(false);
    if (pickedParticle) pickedParticle->Play(true);
    if (auto* ev = Framework::Event()) ev->Fire(this, OnPickCoinEventArgs::Create());
}

void Coin::Update() {
    // The turn is scaled by frame time: at 180 degrees per second, a frame of 1/60 s turns the
    // coin by 3 degrees.
    if (!coinTrans || rotateSpeed == 0) return;
    coinTrans->Rotate(engine::vec3::up, rotateSpeed * engine::Time::DeltaTime(), engine::Space::Self);
}

void Coin::OnTriggerEnter(engine::Collider* other) {
    // Ignores an enter notice that still arrives after the pick, since OnPicked would accept it.
    if (isPicked || !other || !other->gameObject()) return;
    int layer = other->gameObject()->Layer();
    if (layer == engine::Layers::NormalRoll || layer == engine::Layers::Shovel) OnPicked();
}

}  // namespace game
