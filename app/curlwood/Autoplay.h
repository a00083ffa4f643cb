// The player of unattended runs (--autoplay). It plays through the UI event
// system with finger 0, as a person would: once the game is ready
// (OnGameReady; in the test scene, which never fires it, once a run is under
// way with a shovel) it presses and lifts on the control form's touch area.
//
// By default it plays to win: BotSensor reads the level ahead of the shovel
// and BotPlayer decides when the finger goes down and up (blocks passed with
// the blade up, a roll grown and thrown for every wall, the end roll pared
// and thrown at the bonus boxes). The rhythm kind instead presses and lifts
// on a clock: long presses, short lifts, and the blade kept up while a block
// stands just ahead or around the shovel or a wall is close.
//
// When a result form comes up it waits a moment, as if reading it, and taps
// its button: "next" on the level-passed form, restart (or "no thanks") on
// the retry form, or the rewarded revive when asked to. Near the run's last
// frame it lifts for good, so every roll ends thrown. With breakShovel it
// never lifts for what stands in the way, so the shovel runs into it and
// breaks.
#pragma once

#include "app/curlwood/BotPlayer.h"
#include "app/curlwood/BotSensor.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"

namespace engine {
class GameObject;
}

namespace curlwood {

enum class AutoplayKind {
    Win,     ///< reads the level and plays to pass it
    Rhythm,  ///< presses and lifts on a clock
};

class Autoplay : public engine::Behaviour {
public:
    AutoplayKind kind = AutoplayKind::Win;
    /// Print one line per change of the bot's mind ("bot ..."), and each throw.
    bool trace = false;
    /// The winning player's judgement and its tuning.
    BotPlayer player;
    // The rhythm kind's clock.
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
    void OnGameReady(void* sender, const game::OnGameReadyEventArgs& e);
    /// One frame of the rhythm kind (also the breaking bot).
    void UpdateRhythm(float dt);
    /// One frame of the winning kind.
    void UpdateWin(float dt);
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

    framework::Subscription gameReadySubscription_;
    bool ready_ = false;
    bool down_ = false;
    float clock_ = 0;       ///< seconds since the last press or lift
    float readyClock_ = 0;  ///< seconds since the game was last ready
    float formClock_ = 0;   ///< seconds the current result form has been up
    bool tapping_ = false;
    engine::Vector2 tapPoint_{0, 0};
    BotSensor sensor_;
    BotView view_;
    BotReason lastReason_ = BotReason::NoShovel;
    bool lastDown_ = false;
    bool rollWasGrowing_ = false;
    float lastRollRadius_ = 0;
    bool lastRollEnd_ = false;
    float unseenPress_ = 0;  ///< seconds the finger has been down without the blade
};

}  // namespace curlwood
