/*
 * Plays the result of a passed level as a timed sequence: the numbers count up, a new best is
 * announced, then the next button appears. One clock, openSeconds, drives it; OnOpen resets it
 * with the two shown flags, and OnUpdate advances it and fires each reveal once. The nextShown
 * flag also decides whether a press counts and whether the button's position is reported. OnClose
 * stops the scale tweens so the instance can be opened again.
 */
#include "game/ui/LevelPassedForm.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/SoundUtility.h"
#include "tween/Shortcuts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {
constexpr float kPopSeconds = 0.3f;

// The old tween is killed first, or two would write the same scale. Starting from 0 matters on a
// reopened form, whose parts still stand at full size.
void PopIn(engine::Transform* t) {
    tween::Tweens::Kill(t);
    t->SetLocalScale(engine::Vector3(0.0f));
    tween::DOScale(t, 1.0f, kPopSeconds).SetEase(tween::Ease::OutBack);
}
}  // namespace

// The listener is added here and not in OnOpen, where each reopening would add another and one
// press would call the handler several times.
void LevelPassedForm::OnInit(const framework::UserData&) {
    if (nextButton)
        nextButton->onClick.AddListener([this] {
            // Not before the beat: a press that began in play does not skip the result.
            if (!nextShown) return;
            SoundUtility::PlayEffect(SoundEffect::UIClick);
            OnClickNextButton();
        });
}

void LevelPassedForm::OnOpen(const framework::UserData& userData) {
    // The pointer form of any_cast yields null for empty or differently typed data instead of
    // throwing.
    if (auto* p = std::any_cast<OpenParameter>(&userData)) openParameter = *p;
    if (titleRectTransform) PopIn(titleRectTransform->transform());
    openSeconds = 0;
    nextShown = false;
    newBestShown = false;
    if (nextButton) {
        tween::Tweens::Kill(nextButton->transform());
        nextButton->transform()->SetLocalScale(engine::Vector3(0.0f));
    }
    if (newBestRoot) newBestRoot->gameObject()->SetActive(false);
    ShowCounts(0);
}

void LevelPassedForm::OnUpdate(float elapseSeconds, float) {
    openSeconds += elapseSeconds;
    ShowCounts(std::min(openSeconds / kCountSeconds, 1.0f));
    bool newBest = openParameter && openParameter->newBest;
    // Both reveals test elapsed time with >=, so a long frame skips neither: a first step of 1.5
    // seconds shows the badge and the button in the same update.
    if (newBest && !newBestShown && openSeconds >= kCountSeconds && newBestRoot) {
        newBestShown = true;
        newBestRoot->gameObject()->SetActive(true);
        PopIn(newBestRoot->transform());
    }
    if (!nextShown && openSeconds >= kNextBeatSeconds) {
        nextShown = true;
        if (nextButton) PopIn(nextButton->transform());
    }
}

void LevelPassedForm::ShowCounts(float fraction) {
    // Eased: the numbers race and then settle on their values.
    float e = 1 - (1 - fraction) * (1 - fraction) * (1 - fraction);
    // Halfway through, e is 1 - 0.125 = 0.875, so 200 shows as 175. At fraction 1, e is exactly 1
    // and the true value appears; multiplying as double keeps large scores exact.
    auto counted = [e](int value) { return static_cast<int>(std::lround(static_cast<double>(value) * e)); };
    OpenParameter none;
    const OpenParameter& p = openParameter ? *openParameter : none;
    if (coinsText) coinsText->SetText(fmt::format("+{}", counted(p.coinsWon)));
    if (scoreText) scoreText->SetText(std::to_string(counted(p.score)));
    if (bestText) bestText->SetText(std::to_string(counted(p.bestScore)));
}

void LevelPassedForm::OnClose(bool, const framework::UserData&) {
    // A pop cut short by closing must not go on in the hidden instance.
    if (titleRectTransform) tween::Tweens::Kill(titleRectTransform->transform());
    if (nextButton) tween::Tweens::Kill(nextButton->transform());
    if (newBestRoot) tween::Tweens::Kill(newBestRoot->transform());
}

void LevelPassedForm::OnClickNextButton() {
    // Copied first: the callback may close this form and replace the parameter.
    if (!openParameter || !openParameter->onClickNext) return;
    auto onClickNext = openParameter->onClickNext;
    onClickNext();
}

// `out` is written only on success, so callers must check the result before using it.
bool LevelPassedForm::GetNextButtonScreenPosition(engine::Vector2& out) const {
    if (!nextButton || !nextShown || !nextButton->gameObject()->ActiveInHierarchy()) return false;
    auto* rect = nextButton->gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    engine::Rect r = rect->ScreenRect();
    if (r.width <= 0 || r.height <= 0) return false;
    out = r.Center();
    return true;
}

}  // namespace game
