// CoinBonusBox: open, pay, throw coins, close.
#include "game/level/CoinBonusBox.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "framework/entity/EntityComponent.h"
#include "framework/entity/EntityLogicBase.h"
#include "framework/event/EventComponent.h"
#include "game/core/EffectsUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"
#include "game/level/ThrowCoinEntity.h"
#include "tween/Shortcuts.h"
#include "tween/Tweens.h"

#include <algorithm>

namespace game {

void CoinBonusBox::OnSegmentInit() {
    // The mesh is taken from the filter on the collider's own object, and a mesh set by the
    // template is kept.
    if (meshCollider && !meshCollider->SharedMesh())
        if (auto* filter = meshCollider->gameObject()->GetComponent<engine::MeshFilter>())
            meshCollider->SetSharedMesh(filter->mesh());
    Collapse();
}

// Stops no tween itself: it relies on the clean-up at the previous hide, as a sequence still
// running would move the box off its resting height again.
void CoinBonusBox::OnSegmentShow() {
    isDeActive = false;
    Collapse();
}

void CoinBonusBox::OnSegmentHide() {
    CleanUp();
}

void CoinBonusBox::OnDestroy() {
    // Boxes go only when everything goes (entities are hidden, never destroyed, by the
    // game): the entity manager is tearing its entities down itself, so only the tweens,
    // which would call back into this box, are stopped.
    ++showing;
    spawnCoinEntityList.clear();
    spawnCoinEntityIdList.clear();
    // Let go, not cancelled: the entity manager is going too.
    for (EntityLoad& load : coinLoads) load.Detach();
    coinLoads.clear();
    // The sinking move is started by the sequence's last callback as a tween of its own, so
    // killing expandSequence alone would leave it running. Killing by transform reaches it.
    tween::Tweens::Kill(transform(), false);
    if (expandSequence.IsActive()) expandSequence.Kill(false);
    expandSequence = tween::Sequence();
}

// Only the local height is changed; x and z keep the place the level gave the box.
void CoinBonusBox::Collapse() {
    if (pointLight) pointLight->SetEnabled(false);
    engine::Vector3 p = transform()->LocalPosition();
    transform()->SetLocalPosition({p.x, collapseHeight, p.z});
}

void CoinBonusBox::OnCollisionEnter(const engine::Collision& collision) {
    if (isDeActive) return;
    engine::GameObject* other = collision.gameObject();
    if (!other) return;
    int layer = other->Layer();
    if (layer != engine::Layers::NormalRoll && layer != engine::Layers::EndRoll) return;
    // Set before Expand, which does not look at the flag itself, so a second roll touching the box
    // cannot pay again. Expand then notifies the group, which sets the same flag on its other
    // boxes.
    isDeActive = true;
    Expand();
}

// The full coinCount is credited by the event here, before any thrown coin is requested, so the
// payout does not depend on those coins loading.
void CoinBonusBox::Expand() {
    onTriggered.Invoke();
    if (pointLight) pointLight->SetEnabled(true);
    if (auto* ev = Framework::Event()) ev->Fire(this, OnPickCoinFromBonusBoxEventArgs::Create(coinCount));
    EffectsUtility::BonusBoxOpened(transform()->Position(), coinCount);

    if (expandSequence.IsActive()) expandSequence.Kill(false);
    engine::Transform* box = transform();
    float down = collapseHeight;
    // Inserted steps sit at fixed times, while appended ones follow the end of what is there. The
    // rise ends at 1 s, so the 3 s interval runs to 4 s, when the last callback starts the
    // sinking.
    expandSequence = tween::NewSequence();
    expandSequence.Insert(0, tween::DOLocalMoveY(box, expandHeight, 1.0f).SetEase(tween::Ease::OutCubic))
        .InsertCallback(0.5f,
                        [this] {
                            for (engine::ParticleSystem* p : bonusParticles)
                                if (p) p->Play(true);
                        })
        .InsertCallback(0.1f, [this] { SpawnCoins(); })
        .AppendInterval(3.0f)
        .AppendCallback([box, down] { tween::DOLocalMoveY(box, down, 1.0f).SetEase(tween::Ease::OutCubic); })
        .SetLink(gameObject());
}

// Spreads the coins evenly along the spawn line and leaves both of its ends free. With a length of
// 6 and 3 coins the step is 6 / 4 = 1.5, which puts them at -1.5, 0 and 1.5 from the centre; a
// single coin lands on the centre.
void CoinBonusBox::SpawnCoins() {
    int n = coinCount;
    if (n <= 0 || !coinSpawnPoint) return;
    float w = coinSpawnRadius;
    engine::Vector3 right = coinSpawnPoint->Right();
    engine::Vector3 start = coinSpawnPoint->Position() - right * (w * 0.5f);
    // A load may finish after the box is gone or has been hidden, so the callback carries a weak
    // reference and the showing number of this opening instead of a plain this.
    engine::Ref<CoinBonusBox> self(this);
    int forShowing = showing;
    // Drops the handles of finished loads, while those still pending stay held so that a clean-up
    // can reach them.
    std::erase_if(coinLoads, [](const EntityLoad& load) { return !load.Pending(); });
    for (int k = 1; k <= n; ++k) {
        engine::Vector3 at = start + right * (w / static_cast<float>(n + 1) * static_cast<float>(k));
        coinLoads.push_back(EntityUtility::ShowEntity(
            "ThrowCoin", EntityGroupName::Coin, [self, forShowing, at](framework::Entity* entity) {
                CoinBonusBox* box = self.Get();
                if (!entity) return;
                // The box went (or was hidden) while the coin loaded: it belongs to nobody.
                if (!box || box->showing != forShowing) {
                    EntityUtility::HideEntity(entity);
                    return;
                }
                auto* coin = dynamic_cast<ThrowCoinEntity*>(entity->Logic());
                if (!coin) return;
                // The coin and its id are added together, because CleanUp pairs the two lists by
                // index.
                box->spawnCoinEntityList.emplace_back(coin);
                box->spawnCoinEntityIdList.push_back(entity->Id());
                coin->CachedTransform()->SetPosition(at);
                // The ranges are along the world axes and do not turn with the box: up to 10 to
                // either side, up to 5 upwards, and 10 to 20 towards negative z.
                if (engine::Rigidbody* body = coin->Rigidbody())
                    body->SetVelocity({engine::Random::Range(-10.0f, 10.0f),
                                       engine::Random::Range(0.0f, 5.0f),
                                       engine::Random::Range(-20.0f, -10.0f)});
            }));
    }
}

// Raising the number first makes late arrivals recognisable: a coin requested while showing was 3
// finds 4 and is hidden by its own callback. Coins that have already arrived are hidden through
// the lists, which are then emptied together.
void CoinBonusBox::CleanUp() {
    ++showing;
    for (size_t i = 0; i < spawnCoinEntityList.size(); ++i) {
        ThrowCoinEntity* coin = spawnCoinEntityList[i].Get();
        // Only a coin still shown as the entity we were given; a reused instance is someone else's.
        if (coin && coin->Entity() && coin->Entity()->Id() == spawnCoinEntityIdList[i])
            EntityUtility::HideEntity(spawnCoinEntityIdList[i]);
    }
    spawnCoinEntityList.clear();
    spawnCoinEntityIdList.clear();
    // Without the Detach that OnDestroy uses, dropping the handles cancels the loads still
    // pending.
    coinLoads.clear();
    tween::Tweens::Kill(transform(), false);
    if (expandSequence.IsActive()) expandSequence.Kill(false);
    expandSequence = tween::Sequence();
}

}  // namespace game
