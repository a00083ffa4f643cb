// The stage watch in a window (not headless): a stage that is only slow puts
// its message up past the limit and takes it down when its loads come in, so
// the screen and its touches belong to the game again; one that never
// finishes keeps it up; one in time never shows it.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/flow/StartupWatch.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using curlwood::test::kStep;
using game::StartupWatch;

TEST(StartupWatchTest, AStuckMessageStaysOnlyWhileItsStageWaits) {
    struct Case {
        const char* name;
        float loadsAfter;  ///< seconds until the stage's load answers; <0: never
        bool reported;
        bool messageAtEnd;
    };
    const Case cases[] = {
        {"in time", StartupWatch::kStuckAfterSeconds - 1.0f, false, false},
        {"slow", StartupWatch::kStuckAfterSeconds + 3.0f, true, false},
        {"never", -1.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine(engine::EngineConfig{false, kStep});
        engine::LogCapture log;
        StartupWatch watch("Start-up");
        bool loaded = false;
        std::function<bool()> stage =
            watch.Stage(7, "level", {{[&] { return loaded; }, "the level's first segments"}});

        const float total = StartupWatch::kStuckAfterSeconds + 6.0f;
        bool sawMessage = false;
        bool passed = false;
        engine::Ref<engine::GameObject> shown;
        for (float t = 0; t < total; t += kStep) {
            if (c.loadsAfter >= 0 && t >= c.loadsAfter) loaded = true;
            passed = stage();
            if (watch.Message()) {
                sawMessage = true;
                shown = watch.Message();
                EXPECT_FALSE(watch.Report().empty());
            }
            engine.Step();
        }
        EXPECT_EQ(passed, c.loadsAfter >= 0);
        EXPECT_EQ(sawMessage, c.reported);
        EXPECT_EQ(log.Contains("Start-up is stuck at stage 7 (level)", engine::LogLevel::Error), c.reported);
        EXPECT_EQ(watch.Message() != nullptr, c.messageAtEnd);
        // Taken down for good: the object itself is gone, not just forgotten.
        EXPECT_EQ(static_cast<bool>(shown), c.messageAtEnd);
        EXPECT_EQ(watch.Report().empty(), !c.messageAtEnd);
        EXPECT_EQ(log.Contains("Start-up went on at stage 7 (level) after", engine::LogLevel::Warning),
                  c.reported && !c.messageAtEnd);
        // A windowed run is not ended for a slow stage.
        EXPECT_FALSE(engine.QuitRequested());
    }
}

}  // namespace
