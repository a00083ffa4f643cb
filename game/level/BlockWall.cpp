// BlockWall: break into bricks and build again.
#include "game/level/BlockWall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "framework/event/EventComponent.h"
#include "game/core/EffectsUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SoundUtility.h"
#include "game/level/Brick.h"
#include "game/level/RollImpact.h"

namespace game {

void BlockWall::OnSegmentInit() {
    if (checkBoxCollider) checkBoxCollider->SetEnabled(true);
    bricks.clear();
    for (Brick* brick : brickList) {
        bricks.emplace_back(brick);
        if (brick) brick->InitBrick();
    }
}

void BlockWall::OnSegmentShow() {
    if (checkBoxCollider) checkBoxCollider->SetEnabled(true);
    ResetBricks();
}

void BlockWall::OnSegmentHide() {
    ResetBricks();
}

void BlockWall::ResetBricks() {
    if (!brickRootTransform) return;
    for (auto& ref : bricks) {
        Brick* brick = ref.Get();
        if (!brick) continue;
        brick->transform()->SetParent(brickRootTransform, false);
        brick->EnablePhysics(false);
        brick->ResetBrick();
    }
}

void BlockWall::OnTriggerEnter(engine::Collider* other) {
    if (checkBoxCollider && !checkBoxCollider->IsInWorld()) return;
    if (RollImpact::Judge(other, breakableRollMinRadius, breakableRollMinVelocity) !=
        RollImpact::Verdict::Break)
        return;
    if (checkBoxCollider) checkBoxCollider->SetEnabled(false);
    Break();
}

void BlockWall::Break() {
    for (auto& ref : bricks) {
        Brick* brick = ref.Get();
        if (!brick) continue;
        brick->transform()->SetParent(nullptr, true);
        // Loose at the scene root, it would go with the next scene change, and the
        // reused wall would stand again with holes in it.
        engine::GameObject::DontDestroyOnLoad(brick->gameObject());
        brick->EnablePhysics(true);
    }
    // The breakable knows what it is made of; the event does not say.
    SoundUtility::PlayEffect(SoundEffect::WallSmash);
    EffectsUtility::Smash(transform()->Position(), static_cast<int>(bricks.size()));
    if (auto* ev = Framework::Event())
        ev->Fire(this, OnBlockBrokenEventArgs::Create(transform()->Position()));
}

void BlockWall::OnDestroy() {
    // Bricks lying loose at the scene root would outlive the wall otherwise.
    for (auto& ref : bricks)
        if (Brick* brick = ref.Get())
            if (!brick->transform()->Parent()) engine::Object::Destroy(brick->gameObject());
    bricks.clear();
}

void BlockWall::KnockAway() {
    if (checkBoxCollider && !checkBoxCollider->Enabled()) return;  // knocked away already
    if (checkBoxCollider) checkBoxCollider->SetEnabled(false);
    Break();
}

}  // namespace game
