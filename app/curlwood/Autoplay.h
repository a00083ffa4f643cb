// A small player for unattended runs (--autoplay). It plays through the UI
// event system with finger 0, as a person would: once the game is ready
// (OnGameReady; in the test scene, which never fires it, once a run is under
// way with a shovel) it presses and lifts on the control form's touch area —
// long presses, so the thrown rolls grow big enough to smash walls, short
// lifts between them, and the blade kept up while a block stands on the stick
// just ahead of the shovel or around it; a standing wall ahead makes it lift
// too, so the thrown roll smashes it. When a result form comes up it
// waits a moment, as if reading it, and taps its button: "next" on the
// level-passed form, restart (or "no thanks") on the retry form. Near the
// run's last frame it lifts for good, so every roll ends thrown.
// With breakShovel it never lifts for what stands in the way, so the shovel
// runs into it and breaks.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "framework/event/EventArgs.h"

namespace engine {
class GameObject;
}

namespace curlwood {

class Autoplay : public engine::Behaviour {
public:
    float holdSeconds = 3.0f;  ///< finger down
    float liftSeconds = 0.4f;  ///< finger up between presses
    /// How far ahead of the shovel (world units) a block on the stick makes the bot lift.
    float blockLookAhead = 3.5f;
    /// Seconds a result form is on screen before the bot taps its button.
    float readSeconds = 1.0f;
    /// How far ahead a standing wall makes the bot lift (and throw).
    float wallLookAhead = 6.0f;
    /// Within this distance of a standing wall the roll is not thrown early.
    float wallRunUp = 22.0f;
    /// The run's last frame (0: none). The bot lifts for good half a second
    /// before it, so a run never ends with a roll half grown.
    long long lastFrame = 0;
    /// Hold on into walls and blocks instead of passing over them.
    bool breakShovel = false;
    /// On the retry form, watch the rewarded ad to revive when it is offered.
    bool reviveWithAd = false;

    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnGameReady(void* sender, const framework::GameEventArgs& e);
    /// A block on the stick close ahead of or around the shovel.
    bool BlockNear() const;
    /// A wall still standing close ahead of the shovel.
    bool WallAhead(float distance) const;
    /// Finger 0 down or up on the control form's touch area.
    void Press(bool down);
    /// The button of an open result form that the bot would tap, or null.
    engine::GameObject* ResultButton() const;
    /// Taps `button` (down this frame, up the next); true while a tap is under way.
    bool Tap(engine::GameObject* button);

    bool subscribed_ = false;
    bool ready_ = false;
    bool down_ = false;
    float clock_ = 0;
    float formClock_ = 0;  ///< seconds the current result form has been up
    bool tapping_ = false;
    engine::Vector2 tapPoint_{0, 0};
};

}  // namespace curlwood
