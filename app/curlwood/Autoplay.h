// A small player for unattended runs (--autoplay). Once the game is ready
// (OnGameReady; in the test scene, which never fires it, once a run is under
// way with a shovel) it presses and lifts the finger as the control form
// would report a real finger: long presses, so the thrown rolls grow big
// enough to smash walls, short lifts between them, and the blade kept up
// while a block stands on the stick just ahead of the shovel or around it;
// a standing wall ahead makes it lift too, so the thrown roll smashes it.
// Near the run's last frame it lifts for good, so every roll ends thrown.
#pragma once

#include "engine/core/Component.h"
#include "framework/event/EventArgs.h"

namespace curlwood {

class Autoplay : public engine::Behaviour {
public:
    float holdSeconds = 3.0f;  ///< finger down
    float liftSeconds = 0.4f;  ///< finger up between presses
    /// How far ahead of the shovel (world units) a block on the stick makes the bot lift.
    float blockLookAhead = 3.5f;
    /// How far ahead a standing wall makes the bot lift (and throw).
    float wallLookAhead = 6.0f;
    /// Within this distance of a standing wall the roll is not thrown early.
    float wallRunUp = 22.0f;
    /// The run's last frame (0: none). The bot lifts for good half a second
    /// before it, so a run never ends with a roll half grown.
    long long lastFrame = 0;

    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnGameReady(void* sender, const framework::GameEventArgs& e);
    /// A block on the stick close ahead of or around the shovel.
    bool BlockNear() const;
    /// A wall still standing close ahead of the shovel.
    bool WallAhead(float distance) const;
    void Press(bool down);
    bool subscribed_ = false;
    bool ready_ = false;
    bool down_ = false;
    float clock_ = 0;
};

}  // namespace curlwood
