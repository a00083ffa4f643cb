// The run's score and the best score. Each phase of the game (ready, running,
// level passed, revive offer) has its own place and size for the score and
// its own place for the best score; the form moves between them as the game
// events arrive, and the revive system asks for the revive and running
// layouts itself.
#pragma once

#include "framework/event/Subscription.h"
#include "framework/ui/UIFormLogic.h"
#include "game/core/GameEventArgs.h"

#include <array>

namespace engine {
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ScoreForm : public framework::UIFormLogic {
public:
    engine::Text* scoreText = nullptr;
    engine::RectTransform* scoreTextRectTransform = nullptr;
    /// Holds the best-score label and text.
    engine::Transform* bestScoreRoot = nullptr;
    engine::Text* bestScoreText = nullptr;
    engine::RectTransform* gameReadyScoreTextPoint = nullptr;
    engine::RectTransform* inGameScoreTextPoint = nullptr;
    engine::RectTransform* levelPassScoreTextPoint = nullptr;
    engine::RectTransform* reviveScoreTextPoint = nullptr;
    engine::RectTransform* gameReadyBestScoreTextPoint = nullptr;
    engine::RectTransform* inGameBestScoreTextPoint = nullptr;
    engine::RectTransform* reviveBestScoreTextPoint = nullptr;
    float gameReadyScoreFontSize = 150;
    float inGameScoreFontSize = 120;
    float levelPassedScoreFontSize = 190;
    float reviveScoreFontSize = 150;

    void OnOpen(const framework::UserData& userData) override;
    void OnClose(bool isShutdown, const framework::UserData& userData) override;

    /// Running layout: on game start, and when a revived run resumes.
    void ShowGameStartStyle();
    /// Revive-offer layout, shown under the retry form.
    void ShowReviveStyle();

    void OnGameReady(void* sender, const OnGameReadyEventArgs& e);
    void OnGameStarted(void* sender, const OnGameStartedEventArgs& e);
    void OnScoreUpdated(void* sender, const OnScoreUpdatedEventArgs& e);
    void OnLevelPassed(void* sender, const OnLevelPassedEventArgs& e);

private:
    void MoveScoreText(engine::RectTransform* point, float fontSize, float duration);
    std::array<framework::Subscription, 4> subscriptions;
};

}  // namespace game
