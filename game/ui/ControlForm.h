// The full-screen touch area under every other form: a finger going down and
// up on it becomes OnPlayerTouchDown and OnPlayerTouchUp, which steer the
// shovel. Forms above it (and the mask's block) take their touches first.
#pragma once

#include "framework/ui/UIFormLogic.h"

namespace engine {
class GameObject;
}

namespace game {

class ControlForm : public framework::UIFormLogic {
public:
    /// The UI object whose touches steer the game.
    engine::GameObject* touchAreaObject = nullptr;

    void OnOpen(const framework::UserData& userData) override;
    /// Drops the listeners again, so a reopened form never fires twice per touch.
    void OnClose(bool isShutdown, const framework::UserData& userData) override;
};

}  // namespace game
