// The hold-and-release hint of the first level: shown for five seconds of
// game time from its opening, then it closes itself.
#pragma once

#include "engine/core/Math.h"
#include "framework/ui/UIFormLogic.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class ControlTipForm : public framework::UIFormLogic {
public:
    static constexpr float kShowSeconds = 5.0f;

    /// Seconds of one press, hold and release of the drawn hand.
    static constexpr float kGestureSeconds = 1.6f;

    /// Game seconds since the form opened.
    float timer = 0;
    /// The hand that presses and holds, and the ring its press spreads; either may be none.
    engine::RectTransform* finger = nullptr;
    engine::Image* touchRing = nullptr;

    void OnOpen(const framework::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    /// The hand's pose `t` seconds into a gesture: how far it is pressed in (0 up, 1 down).
    static float PressDepth(float t);
    /// The ring's size (1 at the fingertip) and its strength, `t` seconds into a gesture.
    static void RingAt(float t, float& scale, float& alpha);

private:
    void ShowGesture();
    engine::Vector3 fingerRest{0, 0, 0};
    bool restKnown = false;
};

}  // namespace game
