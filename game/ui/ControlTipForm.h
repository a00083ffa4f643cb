// The hold-and-release hint of the first level: shown for five seconds of
// game time from its opening, then it closes itself.
#pragma once

#include "framework/ui/UIFormLogic.h"

namespace game {

class ControlTipForm : public framework::UIFormLogic {
public:
    static constexpr float kShowSeconds = 5.0f;

    /// Game seconds since the form opened.
    float timer = 0;

    void OnOpen(const framework::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
};

}  // namespace game
