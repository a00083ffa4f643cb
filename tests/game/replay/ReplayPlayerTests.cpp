// The player hands a replay's inputs over at their frames: touches moved to
// the same spot of a screen of another shape, focus and pause changes as
// they were, and the window's own input muted only while it plays.
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputRecording.h"
#include "engine/ui/Canvas.h"
#include "game/replay/ReplayPlayer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::InputEvent;
using game::ReplayFile;
using game::ReplayPlayer;
using Kind = engine::InputEvent::Kind;

class ReplayPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        screenBefore = engine::Canvas::ScreenSize();
        engine::Application::ResetForTests();
        engine::Input::Reset();
    }
    void TearDown() override {
        engine_.reset();
        engine::Input::Reset();
        engine::Application::ResetForTests();
        engine::Canvas::SetScreenSize(screenBefore);
    }
    std::unique_ptr<engine::Engine> engine_;
    engine::Vector2 screenBefore{0, 0};
};

TEST_F(ReplayPlayerTest, InputsArriveAtTheirFramesAndTouchesLandOnTheSameSpotOfAnotherScreen) {
    ReplayFile replay;
    replay.screen = {500, 1250};  // recorded narrower and taller than the screen it plays on
    replay.lastFrame = 10;
    const int phaseBegan = static_cast<int>(engine::TouchPhase::Began);
    const int phaseEnded = static_cast<int>(engine::TouchPhase::Ended);
    replay.frames = {
        {2, {{Kind::Touch, 0, phaseBegan, {250, 1000}, false}}},
        {3, {{Kind::Focus, 0, 0, {0, 0}, false}}},
        {4, {{Kind::Pause, 0, 0, {0, 0}, true}}},
        {5, {{Kind::Focus, 0, 0, {0, 0}, true}, {Kind::Touch, 0, phaseEnded, {100, 125}, false}}},
        {6, {{Kind::Pause, 0, 0, {0, 0}, false}}},
    };
    engine::Canvas::SetScreenSize({1000, 2000});
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{true, 1.0f / 60.0f});
    ASSERT_FALSE(engine::InputRecording::LiveInputMuted());
    engine_->AddModule<ReplayPlayer>(replay);
    EXPECT_TRUE(engine::InputRecording::LiveInputMuted()) << "the window's own fingers must not join in";

    struct Expect {
        int frame;
        bool focused, paused;
    };
    const Expect expected[] = {{1, true, false}, {2, true, false}, {3, false, false},
                               {4, false, true}, {5, true, true},  {6, true, false}};
    // Where the engine's frame picks the queued touches up is its own business:
    // a touch is looked for in the frame it was due or the next.
    std::vector<engine::Vector2> seen;
    for (const Expect& e : expected) {
        engine_->Step();
        SCOPED_TRACE(e.frame);
        ASSERT_EQ(engine_->FrameCount(), static_cast<uint64_t>(e.frame));
        EXPECT_EQ(engine::Application::IsFocused(), e.focused);
        EXPECT_EQ(engine::Application::IsPaused(), e.paused);
        for (int i = 0; i < engine::Input::TouchCount(); ++i) seen.push_back(engine::Input::GetTouch(i).position);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), engine::Vector2(500, 1600));  // x by the widths, y by the heights
    EXPECT_EQ(seen.back(), engine::Vector2(200, 200));

    engine_.reset();
    EXPECT_FALSE(engine::InputRecording::LiveInputMuted()) << "the window's input comes back after the replay";
}

}  // namespace
