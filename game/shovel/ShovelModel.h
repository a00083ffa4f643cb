// The shovel's look, a separate entity mounted on the shovel root: the
// intact view, the pieces it breaks into, the digging animation and the
// wood chips thrown up while the blade cuts.
//
// The break pieces' rest poses are recorded once when the entity is
// created and restored on every show and hide, so a reused instance always
// starts intact.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/entities/EntityLogic.h"

#include <vector>

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

class ShovelModel : public EntityLogic {
public:
    engine::Animator* ShovelAnimator() const { return shovelAnimator; }
    engine::GameObject* ViewRootObject() const { return viewRootObject; }
    const std::vector<engine::ParticleSystem*>& ParingParticles() const { return paringParticles; }

    void OnInit(const framework::UserData& userData) override;
    void OnShow(const framework::UserData& userData) override;
    void OnHide(bool isShutdown, const framework::UserData& userData) override;

    /// The intact view back, every piece at its recorded pose, pieces hidden.
    void ResetBreakPieces();
    /// Swaps the view for the pieces and sends each off at `breakVelocity` (world units per second).
    void EnableBreakEffect(engine::Vector3 breakVelocity);
    void PlayDiggingAnimation();
    void StopDiggingAnimation();
    /// True once the animator's first layer is in the state tagged "Digging".
    bool IsDiggingAnimationPlaying() const;
    /// Starts the chips once; later calls do nothing until they are stopped.
    void PlayParingParticles();
    /// Stops emitting; chips in the air finish their flight.
    void StopParingParticles();
    bool IsPlayingParingParticles() const { return isPlayingParingParticles; }
    /// The shield shown while a repaired shovel is invincible: on, pulsing,
    /// and shrinking towards the end as `fractionLeft` (1 … 0) runs out.
    void ShowInvincibleCue(float fractionLeft, float seconds);
    void HideInvincibleCue();

    // Template data; objects of the same template.
    engine::Animator* shovelAnimator = nullptr;
    engine::GameObject* breakPiecesRootObject = nullptr;
    engine::GameObject* viewRootObject = nullptr;
    std::vector<engine::ParticleSystem*> paringParticles;
    /// Outside the view root, so it stays steady while the view blinks.
    engine::GameObject* invincibleCueObject = nullptr;

    // Recorded at creation, in child order.
    std::vector<engine::GameObject*> breakPiecesObjectList;
    std::vector<engine::Rigidbody*> breakPiecesRigidbodyList;
    std::vector<engine::Vector3> breakPiecesLocalPositionList;
    std::vector<engine::Quaternion> breakPiecesLocalRotationList;

private:
    bool isPlayingParingParticles = false;
    engine::Vector3 invincibleCueScale{1, 1, 1};
};

}  // namespace game
