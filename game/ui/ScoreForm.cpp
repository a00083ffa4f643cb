/*
 * Lays out the score and best-score texts for each phase of the game. While the form is open, four
 * event subscriptions drive it: the ready event places everything at once, and the later phases
 * tween from wherever the texts then stand. MoveScoreText is the shared path for the animated
 * phases and runs a position tween and a font-size tween side by side. ShowReviveStyle has no
 * event behind it and must be called from outside.
 */
#include "game/ui/ScoreForm.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "tween/Shortcuts.h"

#include <cmath>
#include <string>

namespace game {

namespace {
constexpr float kMoveSeconds = 0.5f;
constexpr float kBestScoreMoveSeconds = 0.3f;

// Jumps without animation. With either pointer null nothing happens, so a layout point left unset
// keeps the transform where it is.
void PlaceAt(engine::Transform* t, const engine::RectTransform* point) {
    if (!t || !point) return;
    // A move still running from the last phase would drag it away again.
    tween::Tweens::Kill(t);
    t->SetPosition(point->transform()->Position());
}

// Starts from the current position, so no start point is needed. Without `outCubic` the tween
// keeps the library's default ease.
void MoveTo(engine::Transform* t, const engine::RectTransform* point, float duration, bool outCubic) {
    if (!t || !point) return;
    auto move = tween::DOMove(t, point->transform()->Position(), duration);
    if (outCubic) move.SetEase(tween::Ease::OutCubic);
}

// The size is tweened in whole numbers, with both the start and the goal rounded. Setting the text
// as target is what lets OnGameReady stop this tween with Kill(scoreText).
tween::Tween TweenFontSize(engine::Text* text, float size, float duration) {
    return tween::DOFontSize([text] { return static_cast<int>(std::lround(text->FontSize())); },
                             [text](int v) { text->SetFontSize(static_cast<float>(v)); },
                             static_cast<int>(std::lround(size)), duration, text)
        .SetEase(tween::Ease::OutCubic)
        .SetTarget(text);
}
}  // namespace

void ScoreForm::OnOpen(const framework::UserData&) {
    auto* ev = Framework::Event();
    // A live first subscription means all of them were made already; subscribing again would
    // replace them for nothing.
    if (!ev || subscriptions.front()) return;
    subscriptions = {
        ev->Subscribe<&ScoreForm::OnGameReady>(this),
        ev->Subscribe<&ScoreForm::OnGameStarted>(this),
        ev->Subscribe<&ScoreForm::OnScoreUpdated>(this),
        ev->Subscribe<&ScoreForm::OnLevelPassed>(this),
    };
}

void ScoreForm::OnClose(bool, const framework::UserData&) {
    // Emptying the handles also lets the check in OnOpen pass, so the next opening subscribes
    // anew.
    subscriptions = {};
}

void ScoreForm::OnGameReady(void*, const OnGameReadyEventArgs&) {
    engine::Transform* score = scoreTextRectTransform ? scoreTextRectTransform->transform() : nullptr;
    // A size tween left from the last phase would overwrite the font size set below. The position
    // tween has the transform as its target and is killed separately, in PlaceAt.
    if (scoreText) tween::Tweens::Kill(scoreText);
    if (CommonUtility::CurrentLevel() == 1) {
        // The first level shows only the running score, already in its running place.
        PlaceAt(score, inGameScoreTextPoint);
        if (scoreText) scoreText->SetFontSize(inGameScoreFontSize);
        if (bestScoreRoot) bestScoreRoot->gameObject()->SetActive(false);
    } else {
        // From level 2 on the score waits at the ready point in size 150 by default;
        // ShowGameStartStyle then takes it to the running point and size 120 within 0.5 seconds.
        // On level 1 it has both already, so that move changes nothing visible.
        PlaceAt(score, gameReadyScoreTextPoint);
        PlaceAt(bestScoreRoot, gameReadyBestScoreTextPoint);
        if (scoreText) scoreText->SetFontSize(gameReadyScoreFontSize);
        if (bestScoreRoot) bestScoreRoot->gameObject()->SetActive(true);
    }
    if (scoreText) scoreText->SetText("0");
    if (bestScoreText) bestScoreText->SetText(std::to_string(CommonUtility::BestScore()));
}

void ScoreForm::OnGameStarted(void*, const OnGameStartedEventArgs&) {
    ShowGameStartStyle();
}

void ScoreForm::ShowGameStartStyle() {
    MoveScoreText(inGameScoreTextPoint, inGameScoreFontSize, kMoveSeconds);
    // The best score arrives after 0.3 seconds, ahead of the score's 0.5. On level 1 its root is
    // inactive, so this move is not seen.
    MoveTo(bestScoreRoot, inGameBestScoreTextPoint, kBestScoreMoveSeconds, false);
}

void ScoreForm::OnScoreUpdated(void*, const OnScoreUpdatedEventArgs& args) {
    if (scoreText) scoreText->SetText(std::to_string(args.totalScore));
}

void ScoreForm::OnLevelPassed(void*, const OnLevelPassedEventArgs&) {
    MoveScoreText(levelPassScoreTextPoint, levelPassedScoreFontSize, kMoveSeconds);
    // The level-complete form shows the best in its own row; a second best pill above it reads as
    // a different record. The next ready screen brings the pill back.
    if (bestScoreRoot) bestScoreRoot->gameObject()->SetActive(false);
}

void ScoreForm::ShowReviveStyle() {
    MoveScoreText(reviveScoreTextPoint, reviveScoreFontSize, kMoveSeconds);
    MoveTo(bestScoreRoot, reviveBestScoreTextPoint, kMoveSeconds, true);
}

// Position and size share one duration and end together. Each half has its own null check, so one
// can run without the other.
void ScoreForm::MoveScoreText(engine::RectTransform* point, float fontSize, float duration) {
    if (scoreTextRectTransform) MoveTo(scoreTextRectTransform->transform(), point, duration, true);
    if (scoreText) TweenFontSize(scoreText, fontSize, duration);
}

}  // namespace game
