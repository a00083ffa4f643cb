// BreakableBlock: record, break and gather the pieces.
#include "game/level/BreakableBlock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/event/EventComponent.h"
#include "game/core/EffectsUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SoundUtility.h"
#include "game/level/RollImpact.h"

namespace game {

void BreakableBlock::OnSegmentInit() {
    if (viewObject) viewObject->SetActive(true);
    piecesTransformList.clear();
    piecesOriginLocalPositionList.clear();
    piecesOriginLocalRotationList.clear();
    pieceObjects.clear();
    if (!piecesRoot) return;
    piecesRoot->gameObject()->SetActive(false);
    for (engine::Transform* piece : piecesRoot->Children()) {
        piecesTransformList.push_back(piece);
        piecesOriginLocalPositionList.push_back(piece->LocalPosition());
        piecesOriginLocalRotationList.push_back(piece->LocalRotation());
        pieceObjects.emplace_back(piece->gameObject());
    }
}

void BreakableBlock::OnSegmentShow() {
    if (checkBoxCollider) checkBoxCollider->SetEnabled(true);
}

void BreakableBlock::OnSegmentHide() {
    ResetPieces();
}

void BreakableBlock::ResetPieces() {
    if (!piecesRoot) return;
    for (size_t i = 0; i < pieceObjects.size(); ++i) {
        engine::GameObject* piece = pieceObjects[i].Get();
        if (!piece) continue;
        engine::Transform* t = piece->transform();
        t->SetParent(piecesRoot, false);
        t->SetLocalPositionAndRotation(piecesOriginLocalPositionList[i], piecesOriginLocalRotationList[i]);
        // The next break starts the pieces from rest, not with the last fall's motion.
        if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity({0, 0, 0});
            body->SetAngularVelocity({0, 0, 0});
        }
    }
    piecesRoot->gameObject()->SetActive(false);
    if (viewObject) viewObject->SetActive(true);
}

void BreakableBlock::OnTriggerEnter(engine::Collider* other) {
    if (checkBoxCollider && !checkBoxCollider->IsInWorld()) return;
    if (RollImpact::Judge(other, breakableRollMinRadius, breakableRollMinVelocity) !=
        RollImpact::Verdict::Break)
        return;
    if (checkBoxCollider) checkBoxCollider->SetEnabled(false);
    Break();
}

void BreakableBlock::Break() {
    if (viewObject) viewObject->SetActive(false);
    if (piecesRoot) piecesRoot->gameObject()->SetActive(true);
    for (size_t i = 0; i < pieceObjects.size(); ++i)
        if (engine::GameObject* piece = pieceObjects[i].Get()) {
            piece->transform()->SetParent(nullptr, true);
            // Like the block itself, a loose piece outlives scene changes, so the
            // reused block is whole again when it is gathered.
            engine::GameObject::DontDestroyOnLoad(piece);
        }
    // The breakable knows what it is made of; the event does not say.
    SoundUtility::PlayEffect(SoundEffect::BlockSmash);
    EffectsUtility::Smash(transform()->Position(), static_cast<int>(pieceObjects.size()));
    if (auto* ev = Framework::Event())
        ev->Fire(this, OnBlockBrokenEventArgs::Create(transform()->Position()));
}

void BreakableBlock::OnDestroy() {
    // Pieces lying loose at the scene root would outlive the block otherwise.
    for (auto& ref : pieceObjects)
        if (engine::GameObject* piece = ref.Get())
            if (!piece->transform()->Parent()) engine::Object::Destroy(piece);
    pieceObjects.clear();
}

void BreakableBlock::KnockAway() {
    if (checkBoxCollider) checkBoxCollider->SetEnabled(false);
    Break();
}

}  // namespace game
