// A very small player for unattended runs (--autoplay): once the game is
// ready (OnGameReady; in the test scene, which never fires it, once a run is
// under way with a shovel) it presses and lifts the finger on a fixed
// rhythm, as the control form would report a real finger.
#pragma once

#include "engine/core/Component.h"
#include "framework/event/EventArgs.h"

namespace curlwood {

class Autoplay : public engine::Behaviour {
public:
    float holdSeconds = 1.2f;  ///< finger down
    float liftSeconds = 0.6f;  ///< finger up between presses

    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnGameReady(void* sender, const framework::GameEventArgs& e);
    bool subscribed_ = false;
    bool ready_ = false;
    bool down_ = false;
    float clock_ = 0;
};

}  // namespace curlwood
