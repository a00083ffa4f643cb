// The recorder keeps what a replay can hold, so the file it writes always reads back.
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/replay/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using engine::InputEvent;
using game::ReplayFile;
using game::ReplayRecorder;
using Kind = engine::InputEvent::Kind;

TEST(ReplayRecorder, WhatNoReplayHoldsIsLeftOutAndTheFileStillReads) {
    engine::LogCapture log;
    ReplayFile header;
    header.frames.push_back({1, {{Kind::Focus, 0, 0, {0, 0}, true}}});  // a header brings no frames in
    ReplayRecorder recorder(header);
    const InputEvent down{Kind::Pointer, 0, static_cast<int>(engine::PointerPhase::Down), {1, 2}, false};
    struct Case {
        uint64_t frame;
        InputEvent event;
    };
    const Case cases[] = {
        {0, down},                                     // before any frame: never played
        {5, down},                                     // kept
        {5, {Kind::Touch, 12, 0, {1, 2}, false}},      // a finger the game never sees
        {5, {Kind::Touch, 0, 0, {NAN, 2}, false}},     // a position that is not a number
        {5, {Kind::Pointer, 1, 0, {1e9f, 2}, false}},  // off every screen
        {4, down},                                     // a frame that has run
        {7, {Kind::Touch, 9, 1, {3, 4}, false}},       // kept
    };
    for (const Case& c : cases) recorder.OnInput(c.frame, c.event);
    for (int i = 0; i < 70; ++i) recorder.OnInput(8, down);  // more than a frame holds
    recorder.OnInput(20, down);                              // past the last frame below

    ReplayFile out = recorder.Finish(10);
    EXPECT_EQ(out.lastFrame, 10u);
    ASSERT_EQ(out.frames.size(), 3u);
    EXPECT_EQ(out.frames[0].frame, 5u);
    EXPECT_EQ(out.frames[0].events.size(), 1u);
    EXPECT_EQ(out.frames[1].frame, 7u);
    EXPECT_EQ(out.frames[2].events.size(), ReplayFile::kMaxEventsPerFrame);
    EXPECT_TRUE(log.Contains("not recorded", engine::LogLevel::Warning));

    ReplayFile back;
    std::string error;
    EXPECT_TRUE(ReplayFile::Parse(out.Write(), "recorded.txt", back, error)) << error;

    // Written to a file that did not exist, in a folder that did not either.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "curlwood-recorder-test";
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(recorder.WriteTo((folder / "run.txt").string(), 10, error)) << error;
    EXPECT_TRUE(ReplayFile::Load((folder / "run.txt").string(), back, error)) << error;
    EXPECT_EQ(back.Write(), out.Write());
    std::filesystem::remove_all(folder);
}

TEST(ReplayRecorder, ListensOnlyWhileItLives) {
    {
        ReplayRecorder recorder(ReplayFile{});
        EXPECT_EQ(engine::InputRecording::Sink(), &recorder);
    }
    EXPECT_EQ(engine::InputRecording::Sink(), nullptr);
}
