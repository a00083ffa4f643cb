/*
 * Switches the shovel between its intact view and its break pieces, and drives the shield cue,
 * digging animation and chips. OnInit records the rest state that ResetBreakPieces and
 * HideInvincibleCue later restore, so it has to run before either. ShovelPare drives the animation
 * and chips, while ShovelInvincible feeds the cue each update. Template objects left unset are
 * skipped.
 */
#include "game/shovel/ShovelModel.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/shovel/AnimatorPropertyID.h"

#include <algorithm>
#include <cmath>

namespace game {

void ShovelModel::OnInit(const framework::UserData& userData) {
    EntityLogic::OnInit(userData);
    // Taken once, before the cue is ever resized: ShowInvincibleCue scales from this value, so its
    // changes don't build up from frame to frame.
    if (invincibleCueObject) invincibleCueScale = invincibleCueObject->transform()->LocalScale();
    // The four lists share one index per piece; clearing them together keeps a repeated init from
    // adding every piece twice.
    breakPiecesObjectList.clear();
    breakPiecesRigidbodyList.clear();
    breakPiecesLocalPositionList.clear();
    breakPiecesLocalRotationList.clear();
    if (!breakPiecesRootObject) return;
    for (engine::Transform* child : breakPiecesRootObject->transform()->Children()) {
        engine::GameObject* piece = child->gameObject();
        auto* body = piece->GetComponent<engine::Rigidbody>();
        if (!body)
            engine::Log::Error("ShovelModel '{}': break piece '{}' has no rigid body", Name(), piece->Name());
        breakPiecesObjectList.push_back(piece);
        breakPiecesLocalPositionList.push_back(child->LocalPosition());
        breakPiecesLocalRotationList.push_back(child->LocalRotation());
        // Pushed even when null, so the body list stays in step with the poses; the loops that use
        // it skip the null entries.
        breakPiecesRigidbodyList.push_back(body);
    }
}

void ShovelModel::OnShow(const framework::UserData& userData) {
    EntityLogic::OnShow(userData);
    ResetBreakPieces();
    if (viewRootObject) viewRootObject->SetActive(true);
    HideInvincibleCue();
}

void ShovelModel::ShowInvincibleCue(float fractionLeft, float seconds) {
    if (!invincibleCueObject) return;
    if (!invincibleCueObject->ActiveSelf()) invincibleCueObject->SetActive(true);
    // A slow breath while there is time, the shield shrinking over the last third.
    float fade = std::clamp(fractionLeft * 3.0f, 0.0f, 1.0f);
    // Two and a half beats a second, each swinging the size by 6 percent either way.
    float pulse = 1.0f + 0.06f * std::sin(seconds * 2.0f * 3.14159265f * 2.5f);
    // With half the time left fade is 1 and only the pulse shows; at a sixth left fade is 0.5 and
    // the size is 0.775 before the pulse; at zero it ends at 0.55.
    float k = (0.55f + 0.45f * fade) * pulse;
    invincibleCueObject->transform()->SetLocalScale(invincibleCueScale * k);
}

void ShovelModel::HideInvincibleCue() {
    if (!invincibleCueObject) return;
    invincibleCueObject->transform()->SetLocalScale(invincibleCueScale);
    invincibleCueObject->SetActive(false);
}

void ShovelModel::OnHide(bool isShutdown, const framework::UserData& userData) {
    EntityLogic::OnHide(isShutdown, userData);
    ResetBreakPieces();
    HideInvincibleCue();
}

void ShovelModel::ResetBreakPieces() {
    if (viewRootObject) viewRootObject->SetActive(true);
    if (!breakPiecesRootObject) return;
    for (size_t i = 0; i < breakPiecesObjectList.size(); ++i) {
        engine::Transform* t = breakPiecesObjectList[i]->transform();
        t->SetLocalPositionAndRotation(breakPiecesLocalPositionList[i], breakPiecesLocalRotationList[i]);
        // A piece that flew off must not carry its old speed into the next break.
        if (engine::Rigidbody* body = breakPiecesRigidbodyList[i]) {
            body->SetVelocity(engine::vec3::zero);
            body->SetAngularVelocity(engine::vec3::zero);
        }
    }
    breakPiecesRootObject->SetActive(false);
}

void ShovelModel::EnableBreakEffect(engine::Vector3 breakVelocity) {
    if (viewRootObject) viewRootObject->SetActive(false);
    if (breakPiecesRootObject) breakPiecesRootObject->SetActive(true);
    for (engine::Rigidbody* body : breakPiecesRigidbodyList)
        if (body) body->SetVelocity(breakVelocity);
}

void ShovelModel::PlayDiggingAnimation() {
    if (shovelAnimator) shovelAnimator->SetBool(AnimatorPropertyID::Digging, true);
}

void ShovelModel::StopDiggingAnimation() {
    if (shovelAnimator) shovelAnimator->SetBool(AnimatorPropertyID::Digging, false);
}

bool ShovelModel::IsDiggingAnimationPlaying() const {
    // Without an animator there is nothing to wait for; waiting would stop paring for good.
    if (!shovelAnimator) return true;
    // The same hash names the bool and the state's tag. Setting the bool only asks for the state,
    // so this can stay false for some frames after PlayDiggingAnimation, and ShovelPare makes no
    // cut until it turns true.
    return shovelAnimator->GetCurrentAnimatorStateInfo(0).tagHash == AnimatorPropertyID::Digging;
}

void ShovelModel::PlayParingParticles() {
    // ShovelPare calls this on every frame its ray hits the stick, so the flag keeps Play to the
    // first of them.
    if (isPlayingParingParticles) return;
    isPlayingParingParticles = true;
    for (engine::ParticleSystem* p : paringParticles)
        if (p) p->Play(true);
}

void ShovelModel::StopParingParticles() {
    if (!isPlayingParingParticles) return;
    isPlayingParingParticles = false;
    for (engine::ParticleSystem* p : paringParticles)
        if (p) p->Stop(true, engine::ParticleStopBehavior::StopEmitting);
}

}  // namespace game
