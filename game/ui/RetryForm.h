// STAND-IN for the retry form until the result forms land: it keeps the
// open parameter it was given, so the revive flow's choices can be made.
#pragma once

#include "game/ui/FormType.h"
#include "game/ui/UISystem.h"

#include <functional>

namespace game {

class RetryForm : public UIFormStandIn {
public:
    struct OpenParameter {
        std::function<void()> onClickRestart;
        std::function<void()> onClickRevive;
    };
    RetryForm() : UIFormStandIn(FormType::RetryForm) {}
    void OnOpen(const std::any& userData) override {
        if (auto* p = std::any_cast<OpenParameter>(&userData)) openParameter = *p;
    }
    const OpenParameter& Parameter() const { return openParameter; }

private:
    OpenParameter openParameter;
};

}  // namespace game
