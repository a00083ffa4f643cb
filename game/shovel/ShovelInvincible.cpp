/*
 * Runs a repaired shovel's countdown and removes itself from the owner when the time is up. Each
 * update looks the model up again, toggles its view on a flicker interval, redraws the shield cue,
 * then counts down. Detach undoes both effects on the model.
 */
#include "game/shovel/ShovelInvincible.h"

#include "engine/core/GameObject.h"
#include "game/entities/EntityLogic.h"
#include "game/shovel/ShovelModel.h"
#include "game/shovel/ShovelModelLoader.h"

namespace game {

ShovelInvincible::ShovelInvincible(std::shared_ptr<ShovelSetting> shovelSetting)
    : shovelSetting(shovelSetting ? std::move(shovelSetting) : std::make_shared<ShovelSetting>()) {}

void ShovelInvincible::OnComponentAttach() {
    EntityComponentBase::OnComponentAttach();
    invincibleCountDownTimer = shovelSetting->InvincibleTime();
    flickerTimer = 0;
    shownSeconds = 0;
}

void ShovelInvincible::OnComponentDetach() {
    // Read the model before the base clears anything the lookup might need.
    ShovelModel* model = ShovelModelLoader::ModelOf(owner);
    EntityComponentBase::OnComponentDetach();
    if (model && model->ViewRootObject()) model->ViewRootObject()->SetActive(true);
    if (model) model->HideInvincibleCue();
}

void ShovelInvincible::OnEntityUpdate(float elapseSeconds, float) {
    flickerTimer += elapseSeconds;
    float interval = shovelSetting->InvincibleFlickerInterval();
    if (flickerTimer >= interval) {
        // Subtracting keeps the remainder, so the blink rate holds: with an interval of 0.2, a
        // timer at 0.22 toggles and carries 0.02 on.
        flickerTimer -= interval;
        ShovelModel* model = ShovelModelLoader::ModelOf(owner);
        if (model && model->ViewRootObject()) {
            engine::GameObject* view = model->ViewRootObject();
            view->SetActive(!view->ActiveSelf());
        }
    }
    shownSeconds += elapseSeconds;
    if (ShovelModel* model = ShovelModelLoader::ModelOf(owner)) {
        float total = shovelSetting->InvincibleTime();
        // A total of zero or less would give no usable fraction, so the cue gets 1 and stays at
        // full size.
        model->ShowInvincibleCue(total > 0 ? invincibleCountDownTimer / total : 1.0f, shownSeconds);
    }
    if (invincibleCountDownTimer > 0) {
        invincibleCountDownTimer -= elapseSeconds;
        if (invincibleCountDownTimer <= 0 && owner) owner->RemoveComponent(this);
    }
}

}  // namespace game
