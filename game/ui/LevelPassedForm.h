// STAND-IN for the level-passed form until the result forms land: it keeps
// the open parameter it was given, so the next button can be pressed.
#pragma once

#include "game/ui/FormType.h"
#include "game/ui/UISystem.h"

#include <functional>

namespace game {

class LevelPassedForm : public UIFormStandIn {
public:
    struct OpenParameter {
        std::function<void()> onClickNext;
    };
    LevelPassedForm() : UIFormStandIn(FormType::LevelPassedForm) {}
    void OnOpen(const std::any& userData) override {
        if (auto* p = std::any_cast<OpenParameter>(&userData)) openParameter = *p;
    }
    void OnClickNextButton() {
        if (openParameter.onClickNext) openParameter.onClickNext();
    }

private:
    OpenParameter openParameter;
};

}  // namespace game
