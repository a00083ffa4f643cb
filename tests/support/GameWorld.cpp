/*
 * Subscribes one handler to event ids 1 to 17 for the listener's lifetime and keeps the heard
 * names in order for counting.
 */
#include "tests/support/GameWorld.h"

#include <algorithm>

namespace curlwood::test {

RecordingListener::RecordingListener() {
    if (auto* ev = game::Framework::Event())
        for (int id = 1; id <= 17; ++id) ev->Subscribe(id, framework::EventHandler::Bind<&RecordingListener::On>(this));
}

// The event component may already be gone, and Check skips ids no longer subscribed, so the
// listener can outlive the world.
RecordingListener::~RecordingListener() {
    if (auto* ev = game::Framework::Event())
        for (int id = 1; id <= 17; ++id)
            if (ev->Check(id, framework::EventHandler::Bind<&RecordingListener::On>(this)))
                ev->Unsubscribe(id, framework::EventHandler::Bind<&RecordingListener::On>(this));
}

void RecordingListener::On(void*, const framework::GameEventArgs& e) { names.push_back(game::GameEventID::Name(e.Id())); }

int RecordingListener::Count(const std::string& name) const {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

}  // namespace curlwood::test
