// --shot-on: pictures of the moments that matter, taken in a window run a
// given number of frames after a game event is delivered ("OnBlockBroken+4"
// is the fourth frame after the first smash). Each listed moment is taken
// once, as DIR/<event>+<frames>.png. For looking at effects and layouts; it
// only reads the game.
#pragma once

#include "engine/core/Engine.h"
#include "framework/event/EventArgs.h"
#include "framework/event/Subscription.h"

#include <string>
#include <vector>

namespace engine {
class Window;
}

namespace curlwood {

class EventShots : public engine::EngineModule {
public:
    struct Moment {
        int eventId = 0;
        int afterFrames = 0;
        std::string file;
        bool seen = false;
        uint64_t dueFrame = 0;
        bool taken = false;
    };
    /// Parses "Name[+frames]"; false for an unknown event name.
    static bool Parse(const std::string& text, const std::string& dir, Moment& out);

    EventShots(engine::Window* window, std::vector<Moment> moments);
    void EndFrame() override;

private:
    void OnEvent(void* sender, const framework::GameEventArgs& e);
    engine::Window* window_;
    std::vector<Moment> moments_;
    std::vector<framework::Subscription> subscriptions_;
};

}  // namespace curlwood
