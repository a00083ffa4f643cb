#include "game/flow/StartupWatch.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using curlwood::test::kStep;
using game::StartupWatch;

// A windowed run on a slow device: the stage finishes after the limit. The
// message comes up once, and goes again when the stage is done.
TEST(StartupWatchTest, ASlowStageThatFinishesTakesItsMessageAway) {
    struct Case {
        const char* what;
        bool headless;
    };
    for (const Case c : {Case{"window", false}, Case{"headless", true}}) {
        SCOPED_TRACE(c.what);
        engine::Engine engine(engine::EngineConfig{c.headless, kStep});
        engine::LogCapture log;
        auto loaded = std::make_shared<bool>(false);
        StartupWatch watch("Start-up");
        auto stage = watch.Stage(7, "level", {{[loaded] { return *loaded; }, "the level's first segments"}});

        int frames = static_cast<int>((StartupWatch::kStuckAfterSeconds + 1) / kStep);
        for (int i = 0; i < frames; ++i) {
            engine.Step();
            EXPECT_FALSE(stage());
        }
        EXPECT_TRUE(log.Contains("Start-up is stuck at stage 7 (level)", engine::LogLevel::Error));
        EXPECT_FALSE(watch.Report().empty());
        EXPECT_EQ(engine.Find("StartupProblem") != nullptr, !c.headless);
        EXPECT_EQ(engine.QuitRequested(), c.headless);

        *loaded = true;
        EXPECT_TRUE(stage());
        EXPECT_TRUE(stage());  // asked again: said once
        engine.Step();
        EXPECT_EQ(engine.Find("StartupProblem"), nullptr);
        EXPECT_TRUE(watch.Report().empty());
        int wentOn = 0;
        for (const auto& r : log.Records())
            wentOn += r.message.find("Start-up went on: stage 7") != std::string::npos;
        EXPECT_EQ(wentOn, 1);
        // A headless run still ends failed: nobody saw the game go on.
        EXPECT_EQ(engine.QuitRequested(), c.headless);
    }
}

}  // namespace
