// The result form of a broken shovel: "TRY AGAIN!" and either a revive offer
// (the revive button for a rewarded advertisement, a countdown ring after
// which the run restarts by itself, and a "no thanks" text that restarts at
// once) or, when no rewarded advertisement is ready when it opens, only a
// restart button. It decides nothing; the revive system hands it the
// callbacks.
#pragma once

#include "framework/ui/UIFormLogic.h"

#include <functional>
#include <optional>

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class RetryForm : public framework::UIFormLogic {
public:
    struct OpenParameter {
        std::function<void()> onClickRestart;
        std::function<void()> onClickRevive;
    };

    engine::Text* titleText = nullptr;
    engine::RectTransform* titleShowPoint = nullptr;
    engine::RectTransform* titleHidePoint = nullptr;
    engine::Button* restartButton = nullptr;
    engine::Button* reviveButton = nullptr;
    /// The countdown ring, full at the start of the offer.
    engine::Image* reviveCountDownImage = nullptr;
    /// Seconds the revive offer lasts.
    float reviveCountDown = 5;
    /// Seconds left of the offer; the countdown runs while this is above 0.
    float reviveCountDownTimer = 0;
    engine::Text* noThanksText = nullptr;
    /// The last open parameter received; an opening without one keeps it.
    std::optional<OpenParameter> openParameter;

    void OnInit(const framework::UserData& userData) override;
    void OnOpen(const framework::UserData& userData) override;
    void OnClose(bool isShutdown, const framework::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    /// True when this opening offers the revive (decided once, at opening).
    bool IsReviveOffered() const { return reviveOffered; }

    /// While a rewarded advertisement is up the offer's countdown holds still,
    /// so the level never restarts under it; it runs on once the advertisement
    /// ends without the reward, and the player can tap again or let it run out.
    void PauseCountDown() { countDownPaused = true; }
    void ResumeCountDown() { countDownPaused = false; }
    bool IsCountDownPaused() const { return countDownPaused; }

private:
    void CallRestart();
    void CallRevive();
    bool reviveOffered = false;
    bool countDownPaused = false;
};

}  // namespace game
