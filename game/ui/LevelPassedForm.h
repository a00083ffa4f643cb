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
}  // namespace engine

namespace game {

class LevelPassedForm : public framework::UIFormLogic {
public:
    struct OpenParameter {
        std::function<void()> onClickNext;
    };

    engine::RectTransform* titleRectTransform = nullptr;
    engine::Button* nextButton = nullptr;
    /// The last open parameter received; an opening without one keeps it.
    std::optional<OpenParameter> openParameter;

    void OnInit(const framework::UserData& userData) override;
    void OnOpen(const framework::UserData& userData) override;
    void OnClose(bool isShutdown, const framework::UserData& userData) override;

    void OnClickNextButton();

    /// Where a finger presses the next button, in screen pixels (bottom-left origin);
    /// false while the form has no button laid out on a canvas.
    bool GetNextButtonScreenPosition(engine::Vector2& out) const;
};

}  // namespace game
