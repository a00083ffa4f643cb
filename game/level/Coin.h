// A coin lying on the level. It spins, and is picked once per showing of its
// segment: by a thrown normal roll or the shovel entering its trigger, or by
// the shovel's coin check calling OnPicked() for every coin collider it
// overlaps. Picking hides the coin, switches its trigger off (which is what
// keeps a second toucher in the same frame from picking it again), plays the
// pick effect and fires OnPickCoin.
//
// The behaviour sits on the object of its sphere collider, so the trigger's
// enter notices reach it.
#pragma once

#include "game/entities/LevelSegmentElement.h"

namespace engine {
class Transform;
class SphereCollider;
class ParticleSystem;
}  // namespace engine

namespace game {

class Coin : public PickableSegmentElement {
public:
    void OnSegmentInit() override {}
    /// Available again: not picked, trigger on, visual shown.
    void OnSegmentShow() override;
    void OnSegmentHide() override {}

    /// Picks the coin unconditionally; callers rely on the disabled trigger to not pick twice.
    void OnPicked() override;

    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // Template data; objects of the same template.
    float rotateSpeed = 180;  ///< degrees per second about the visual's local up
    engine::Transform* coinTrans = nullptr;
    engine::SphereCollider* sphereCollider = nullptr;
    engine::ParticleSystem* pickedParticle = nullptr;
    bool isPicked = false;
};

}  // namespace game
