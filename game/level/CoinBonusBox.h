// A coin bonus box. At rest it sits low, dark and closed. A thrown roll (or
// the final end roll) that runs into its solid collider opens it: the box
// credits its coins at once, lights up, rises, throws a spray of decorative
// coins back along the level, and sinks again about five seconds later.
// A box pays once per showing of its segment; boxes of a group pay once
// between them (CoinBonusBoxGroup).
//
// Timeline of an opening, from the hit: 0 s start rising (1 s, out-cubic),
// 0.1 s spawn the thrown coins, 0.5 s play the effects, 1-4 s stay up,
// 4 s start sinking (1 s, out-cubic). The light stays on until the next show.
//
// Hiding the segment hides the thrown coins, cancels coins still loading and
// stops every tween of the box, so a reused box always starts closed.
//
// The behaviour sits on the box's own object, which carries the solid
// collider, so the collision notices reach it.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/TriggerEvent.h"
#include "game/entities/EntitySystem.h"
#include "game/entities/LevelSegmentElement.h"
#include "tween/Tween.h"

#include <vector>

namespace engine {
class Light;
class MeshCollider;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class ThrowCoinEntity;

class CoinBonusBox : public LevelSegmentElement {
public:
    /// Collapses; hands the box's own mesh to its collider when the template gave it none.
    void OnSegmentInit() override;
    /// Active again, collapsed.
    void OnSegmentShow() override;
    /// Thrown coins hidden, tweens killed.
    void OnSegmentHide() override;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroy() override;

    /// Marks the box as paid out (the group does it for every box).
    void Deactive() { isDeActive = true; }
    /// Opens the box: see the timeline above.
    void Expand();

    // Template data.
    float collapseHeight = 0.1f;                  ///< local y at rest
    float expandHeight = 8;                       ///< local y when open
    engine::Transform* coinSpawnPoint = nullptr;  ///< centre of the spawn line; its right axis is the line
    float coinSpawnRadius = 0;                    ///< length of the spawn line
    int coinCount = 0;                            ///< credited, and thrown, per opening
    std::vector<engine::ParticleSystem*> bonusParticles;
    engine::MeshCollider* meshCollider = nullptr;
    engine::Light* pointLight = nullptr;

    /// The thrown coins of the current opening (they are entities, so held weakly).
    std::vector<engine::Ref<ThrowCoinEntity>> spawnCoinEntityList;
    /// Invoked when the box is hit; the group listens.
    engine::CallbackList<> onTriggered;
    bool isDeActive = false;
    tween::Sequence expandSequence;

private:
    void Collapse();
    void SpawnCoins();
    void CleanUp();

    std::vector<int> spawnCoinEntityIdList;  ///< parallel to spawnCoinEntityList
    std::vector<EntityLoad> coinLoads;       ///< dropped with a clean-up: no coin arrives after it
    /// Bumped by every clean-up, so a coin that arrives for an earlier opening is sent back.
    int showing = 0;
};

}  // namespace game
