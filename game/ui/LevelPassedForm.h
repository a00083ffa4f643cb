// The result form of a passed level: a title and the button that goes on to
// the next level. It decides nothing; the level pass system hands it the
// callback to call.
#pragma once

#include "engine/core/Math.h"
#include "framework/ui/UIFormLogic.h"

#include <functional>
#include <optional>

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class LevelPassedForm : public framework::UIFormLogic {
public:
    struct OpenParameter {
        std::function<void()> onClickNext;
        /// What the form counts up to: coins won this level, the run's score,
        /// the best score after the pass, and whether this run set it.
        int coinsWon = 0;
        int score = 0;
        int bestScore = 0;
        bool newBest = false;
    };

    /// Seconds from opening before NEXT pops in: a finger still down from
    /// play lifts on nothing, and the result is seen before it is skipped.
    static constexpr float kNextBeatSeconds = 1.0f;
    /// Seconds the numbers take to count up.
    static constexpr float kCountSeconds = 0.8f;

    engine::RectTransform* titleRectTransform = nullptr;
    engine::Button* nextButton = nullptr;
    /// The counted lines; each may be missing from a template.
    engine::Text* coinsText = nullptr;
    engine::Text* scoreText = nullptr;
    engine::Text* bestText = nullptr;
    /// "NEW BEST", shown only when the run beat the saved best.
    engine::RectTransform* newBestRoot = nullptr;
    /// The last open parameter received; an opening without one keeps it.
    std::optional<OpenParameter> openParameter;

    void OnInit(const framework::UserData& userData) override;
    void OnOpen(const framework::UserData& userData) override;
    void OnClose(bool isShutdown, const framework::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    /// Seconds since the form opened.
    float OpenSeconds() const { return openSeconds; }
    /// NEXT is out and takes presses.
    bool NextShown() const { return nextShown; }

    void OnClickNextButton();

    /// Where a finger presses the next button, in screen pixels (bottom-left origin);
    /// false while the form has no button laid out on a canvas.
    bool GetNextButtonScreenPosition(engine::Vector2& out) const;

private:
    void ShowCounts(float fraction);
    float openSeconds = 0;
    bool nextShown = false;
    bool newBestShown = false;
};

}  // namespace game
