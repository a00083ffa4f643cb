/*
 * Shows the level number and a progress bar, and moves their common root between two places as the
 * run changes state. OnOpen subscribes to the run's events and OnClose drops the subscriptions.
 * The handlers choose the place, while the fill is polled in OnUpdate.
 */
#include "game/ui/LevelProgressForm.h"

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "tween/Shortcuts.h"

#include <string>

namespace game {

namespace {
constexpr float kMoveSeconds = 0.5f;
}

void LevelProgressForm::OnOpen(const framework::UserData&) {
    auto* ev = Framework::Event();
    // The first slot stands for the whole set: if it is filled, another open without a close does
    // not subscribe twice.
    if (!ev || subscriptions.front()) return;
    // OnRunStopped takes the base event type, so its two subscriptions have to name the event
    // explicitly.
    subscriptions = {
        ev->Subscribe<&LevelProgressForm::OnGameReady>(this),
        ev->Subscribe<&LevelProgressForm::OnGameStarted>(this),
        ev->Subscribe<OnLevelPassedEventArgs, &LevelProgressForm::OnRunStopped>(this),
        ev->Subscribe<OnShovelBrokenEventArgs, &LevelProgressForm::OnRunStopped>(this),
        ev->Subscribe<&LevelProgressForm::OnShovelRepair>(this),
    };
}

void LevelProgressForm::OnClose(bool, const framework::UserData&) {
    subscriptions = {};
}

void LevelProgressForm::OnUpdate(float, float) {
    // While no game is started the bar keeps its last fill; OnGameReady is what empties it.
    if (!levelProgressImage || !CommonUtility::IsGameStarted()) return;
    levelProgressImage->SetFillAmount(CommonUtility::CurrentLevelProgress());
}

void LevelProgressForm::OnGameReady(void*, const OnGameReadyEventArgs&) {
    if (levelText) levelText->SetText("LEVEL: " + std::to_string(CommonUtility::CurrentLevel()));
    if (contentRoot && gameReadyContentPoint) {
        // A slide still running would drag the root away from the position set next.
        tween::Tweens::Kill(contentRoot->transform());
        contentRoot->transform()->SetPosition(gameReadyContentPoint->transform()->Position());
    }
    if (levelProgressImage) levelProgressImage->SetFillAmount(0);
}

void LevelProgressForm::OnGameStarted(void*, const OnGameStartedEventArgs&) {
    // On the first level the bar stays where the player first saw it.
    if (CommonUtility::CurrentLevel() != 1) MoveContent(inGameContentPoint);
}

void LevelProgressForm::OnRunStopped(void*, const framework::GameEventArgs&) {
    MoveContent(gameReadyContentPoint);
}

void LevelProgressForm::OnShovelRepair(void*, const OnShovelRepairEventArgs&) {
    MoveContent(inGameContentPoint);
}

// The destination is read once per call, so a point that moves during the slide is not followed.
void LevelProgressForm::MoveContent(engine::RectTransform* point) {
    if (!contentRoot || !point) return;
    tween::DOMove(contentRoot->transform(), point->transform()->Position(), kMoveSeconds)
        .SetEase(tween::Ease::OutCubic);
}

}  // namespace game
