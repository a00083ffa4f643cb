/*
 * Leads from a broken shovel to either a repaired one or a reloaded level. Adding the system
 * starts a timed routine that ends by opening the retry form, whose two buttons call back into
 * Restart and RequestRevive. The flags `restarting` and `adShowing` keep these paths apart: a
 * restart once begun blocks a revive, and an open advertisement blocks a second request. Delayed
 * callbacks reach the system through a handle, as it may be gone when they run.
 */
#include "game/rules/ReviveSystem.h"

#include "engine/core/Log.h"
#include "game/core/CommonUtility.h"
#include "game/core/SystemEntry.h"
#include "game/services/AdvertisementUtility.h"
#include "game/services/ReportEventUtility.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelRepair.h"
#include "game/ui/FormType.h"
#include "game/ui/RetryForm.h"
#include "game/ui/ScoreForm.h"
#include "game/ui/SettingButtonForm.h"
#include "game/ui/UIUtility.h"
#include "tween/Shortcuts.h"

namespace game {

using engine::WaitForSeconds;

void ReviveSystem::OnAdd() {
    formRoutine = CommonUtility::StartCoroutine(ShowRetryForm(engine::Handle<ReviveSystem>(this)));
    // Once per break, whatever the player chooses next.
    ReportEventUtility::ReportLevelFailure(CommonUtility::CurrentLevel());
}

void ReviveSystem::OnRemove() {
    SystemBase::OnRemove();
    if (formRoutine) CommonUtility::StopCoroutine(formRoutine);
    formRoutine = {};
}

// Static, with a handle in place of `this`, because the system can be removed during either wait.
engine::Routine ReviveSystem::ShowRetryForm(engine::Handle<ReviveSystem> self) {
    UIUtility::OpenForm(FormType::BlackBgForm);
    co_await WaitForSeconds(kDarkenTime);

    if (auto* score = UIUtility::GetForm<ScoreForm>(FormType::ScoreForm)) score->ShowReviveStyle();
    co_await WaitForSeconds(kReviveStyleTime);

    ReviveSystem* system = self.Get();
    if (!system || !system->Avaliable()) co_return;
    // The routine is about to finish by itself, so OnRemove must find no handle to stop.
    system->formRoutine = {};
    if (auto* settings = UIUtility::GetForm<SettingButtonForm>(FormType::SettingButtonForm))
        settings->SettingButtonShow();
    RetryForm::OpenParameter parameter;
    parameter.onClickRestart = [self] {
        if (ReviveSystem* s = self.Get()) s->Restart();
    };
    parameter.onClickRevive = [self] {
        if (ReviveSystem* s = self.Get()) s->RequestRevive();
    };
    UIUtility::OpenForm(FormType::RetryForm, std::move(parameter));
}

void ReviveSystem::RequestRevive() {
    if (!avaliable || restarting || adShowing) return;
    // None ready any more: the countdown runs on, the player still has a way on.
    if (!AdvertisementUtility::CanShowRewardAd()) return;
    // Set before the advertisement is asked for, so that even an answer given at once leaves the
    // flag cleared.
    adShowing = true;
    if (auto* form = UIUtility::GetForm<RetryForm>(FormType::RetryForm)) form->PauseCountDown();
    engine::Handle<ReviveSystem> self(this);
    AdvertisementUtility::ShowRewardAd([self](bool rewarded) {
        ReviveSystem* s = self.Get();
        if (!s) return;
        s->adShowing = false;
        if (rewarded) {
            s->Revive();
            return;
        }
        // Failed, skipped or never answered: the offer goes on where it stopped.
        if (auto* form = UIUtility::GetForm<RetryForm>(FormType::RetryForm)) form->ResumeCountDown();
    });
}

void ReviveSystem::Revive() {
    // The countdown may have restarted the level while the advertisement was up.
    if (!avaliable || restarting) return;
    // The repair is a component on the shovel itself, so it does not depend on this system, which
    // is removed a few lines below.
    if (ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity()) shovel->AddComponent<ShovelRepair>();
    if (auto* score = UIUtility::GetForm<ScoreForm>(FormType::ScoreForm)) score->ShowGameStartStyle();
    if (auto* settings = UIUtility::GetForm<SettingButtonForm>(FormType::SettingButtonForm))
        settings->SettingButtonHide();
    UIUtility::CloseForm(FormType::RetryForm);
    UIUtility::CloseForm(FormType::BlackBgForm);
    // Stays last: the removal can let go of this object, so no member may be touched after it.
    SystemEntry::RemoveSystem(this);
}

void ReviveSystem::Restart() {
    // The countdown and a tap on the decline text can both ask; one restart.
    if (!avaliable || restarting) return;
    // Raised at once, not when the fade ends, so that a reward arriving during the fade finds
    // Revive closed.
    restarting = true;
    engine::Handle<ReviveSystem> self(this);
    UIUtility::ShowBlackMask(kRestartFadeTime);
    tween::NewSequence().AppendInterval(kRestartFadeTime).AppendCallback([self] {
        UIUtility::CloseForm(FormType::BlackBgForm);
        UIUtility::CloseForm(FormType::RetryForm);
        // Only the removal needs the system. The forms close and the game restarts even if it has
        // gone during the fade.
        if (ReviveSystem* s = self.Get()) SystemEntry::RemoveSystem(s);
        CommonUtility::RestartGame();
    });
}

}  // namespace game
