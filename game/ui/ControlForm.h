// The full-screen touch area under every other form: a finger going down and
// up on it becomes OnPlayerTouchDown and OnPlayerTouchUp, which steer the
// shovel. Forms above it (and the mask's block) take their touches first.
//
// A finger counts once play may start: one that went down while the level was
// still loading is held back until the level is ready, and one that landed on
// something that took no touches (the mask as it lifted) is handed to the area
// as soon as nothing covers it, so a held finger never waits for a second press.
#pragma once

#include "framework/ui/UIFormLogic.h"

#include <array>

namespace engine {
class GameObject;
}

namespace game {

class ControlForm : public framework::UIFormLogic {
public:
    static constexpr int kMaxFingers = 10;

    /// The UI object whose touches steer the game.
    engine::GameObject* touchAreaObject = nullptr;

    void OnOpen(const framework::UserData& userData) override;
    /// Drops the listeners again, so a reopened form never fires twice per touch.
    void OnClose(bool isShutdown, const framework::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    enum class Finger : unsigned char { Up, Waiting, Counted };
    void Down(int pointerId);
    void Up(int pointerId);
    std::array<Finger, kMaxFingers> fingers{};
};

}  // namespace game
