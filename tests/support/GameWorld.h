// A headless game world in one line: the engine, the start-up scene
// (framework root, system registry, Framework accessor), stepped by frames.
// RecordingListener writes down every game event it hears, in order.
#pragma once

#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/flow/StartupScene.h"
#include "tests/support/TestWorld.h"

#include <string>
#include <vector>

namespace curlwood::test {

class GameFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        game::BuildStartupScene(options);
        game::Framework::CacheComponents();
    }
    game::StartupOptions options;
};

class RecordingListener {
public:
    /// Listens to every game event id.
    RecordingListener();
    ~RecordingListener();
    RecordingListener(const RecordingListener&) = delete;
    RecordingListener& operator=(const RecordingListener&) = delete;

    const std::vector<std::string>& Names() const { return names; }
    int Count(const std::string& name) const;
    void Clear() { names.clear(); }

private:
    void On(void* sender, const framework::GameEventArgs& e);
    std::vector<std::string> names;
};

}  // namespace curlwood::test
