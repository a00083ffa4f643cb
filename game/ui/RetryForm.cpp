#include "game/ui/RetryForm.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CommonUtility.h"
#include "game/core/SoundUtility.h"
#include "game/ui/UIUtility.h"
#include "tween/Shortcuts.h"

namespace game {

namespace {
constexpr float kShowSeconds = 0.3f;

void PopIn(engine::Transform* t) {
    tween::Tweens::Kill(t);
    t->SetLocalScale(engine::Vector3(0.0f));
    tween::DOScale(t, 1.0f, kShowSeconds).SetEase(tween::Ease::OutBack);
}

void Hide(engine::Transform* t) {
    tween::Tweens::Kill(t);
    t->SetLocalScale(engine::Vector3(0.0f));
}
}  // namespace

void RetryForm::OnInit(const framework::UserData&) {
    // A press clicks; the countdown running out restarts without one.
    auto click = [] { SoundUtility::PlayEffect(SoundEffect::UIClick); };
    if (restartButton)
        restartButton->onClick.AddListener([this, click] {
            click();
            CallRestart();
        });
    if (noThanksText)
        UIUtility::AddEventListener(noThanksText->gameObject(), engine::EventTriggerType::PointerClick,
                                    [this, click](engine::BaseEventData&) {
                                        click();
                                        CallRestart();
                                    });
    if (reviveButton)
        reviveButton->onClick.AddListener([this, click] {
            click();
            CallRevive();
        });
}

void RetryForm::OnOpen(const framework::UserData& userData) {
    if (auto* p = std::any_cast<OpenParameter>(&userData)) openParameter = *p;

    if (titleText) {
        titleText->SetText("TRY AGAIN!");
        engine::Transform* title = titleText->transform();
        tween::Tweens::Kill(title);
        if (titleHidePoint) title->SetPosition(titleHidePoint->transform()->Position());
        if (titleShowPoint)
            tween::DOMove(title, titleShowPoint->transform()->Position(), kShowSeconds)
                .SetEase(tween::Ease::OutCubic);
    }

    // Decided once: an advertisement that gets ready later does not change this opening.
    reviveOffered = CommonUtility::CanShowRewardAd();
    countDownPaused = false;
    if (restartButton) Hide(restartButton->transform());

    if (!reviveOffered) {
        if (restartButton) PopIn(restartButton->transform());
        if (reviveButton) Hide(reviveButton->transform());
        if (noThanksText) noThanksText->gameObject()->SetActive(false);
        // The timer of an earlier offer must not restart this run by itself.
        reviveCountDownTimer = 0;
        return;
    }

    if (reviveButton) PopIn(reviveButton->transform());
    if (noThanksText) {
        engine::Text* text = noThanksText;
        text->gameObject()->SetActive(true);
        tween::Tweens::Kill(text);
        text->color = engine::Color(1, 1, 1, 0);
        tween::DOFade([text] { return text->color; }, [text](engine::Color c) { text->color = c; }, 1.0f,
                      kShowSeconds, text)
            .SetTarget(text);
    }
    reviveCountDownTimer = reviveCountDown;
    if (reviveCountDownImage) reviveCountDownImage->SetFillAmount(1);
}

void RetryForm::OnClose(bool, const framework::UserData&) {
    // Closed by the revive system on revive or restart: the offer is over.
    reviveCountDownTimer = 0;
    countDownPaused = false;
    if (titleText) tween::Tweens::Kill(titleText->transform());
    if (noThanksText) tween::Tweens::Kill(noThanksText);
}

void RetryForm::OnUpdate(float elapseSeconds, float) {
    if (reviveCountDownTimer <= 0 || countDownPaused) return;
    reviveCountDownTimer -= elapseSeconds;
    float fill = reviveCountDown > 0 ? reviveCountDownTimer / reviveCountDown : 0.0f;
    if (reviveCountDownImage) reviveCountDownImage->SetFillAmount(fill);
    if (reviveCountDownTimer > 0) return;
    if (reviveCountDownImage) reviveCountDownImage->SetFillAmount(0);
    CallRestart();
}

void RetryForm::CallRestart() {
    // Copied first: the callback may close this form and replace the parameter.
    if (!openParameter || !openParameter->onClickRestart) return;
    auto onClickRestart = openParameter->onClickRestart;
    onClickRestart();
}

void RetryForm::CallRevive() {
    if (!openParameter || !openParameter->onClickRevive) return;
    // The countdown keeps running: the revive system holds it while an
    // advertisement is really up (none may be ready any more).
    auto onClickRevive = openParameter->onClickRevive;
    onClickRevive();
}

}  // namespace game
