// The input choke point: every door an input comes in by is heard, each
// event with the frame it takes effect in, and nothing is heard without a sink.
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputRecording.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/TestWorld.h"

#include <utility>
#include <vector>

using namespace engine;
using Kind = InputEvent::Kind;

namespace {

struct Heard : InputSink {
    std::vector<std::pair<uint64_t, InputEvent>> events;
    void OnInput(uint64_t frame, const InputEvent& e) override { events.push_back({frame, e}); }
};

// Feeds a pointer and queues a touch from its update on frame `at`, as a bot would.
class FrameFeeder : public Behaviour {
public:
    uint64_t at = 0;
    void Update() override {
        if (Time::FrameCount() != at) return;
        EventSystem::FeedPointer(1, PointerPhase::Down, {5, 6});
        Input::InjectTouch(2, TouchPhase::Began, {7, 8});
    }
};

class InputRecordingTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::Reset();
        Application::ResetForTests();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    void TearDown() override {
        InputRecording::SetSink(nullptr);
        Input::Reset();
        Application::ResetForTests();
        EngineFixture::TearDown();
    }
    Heard heard;
};

TEST_F(InputRecordingTest, EveryDoorIsHeardWithTheFrameItTakesEffectIn) {
    StepFrames(3);
    InputRecording::SetSink(&heard);
    // Between frames 3 and 4, as the window's poll hands them over.
    Input::InjectTouch(0, TouchPhase::Began, {10, 20});
    Application::SetFocus(false);
    Application::SetPaused(true);
    EventSystem::FeedPointer(3, PointerPhase::Up, {1, 2});
    auto* feeder = GameObject::Create("Feeder")->AddComponent<FrameFeeder>();
    feeder->at = 6;
    StepFrames(1);
    EXPECT_EQ(Input::TouchCount(), 1) << "the touch heard for frame 4 is down in frame 4";
    StepFrames(3);

    struct Want {
        uint64_t frame;
        Kind kind;
        int finger;
    };
    const Want want[] = {
        {4, Kind::Touch, 0},    // queued between frames: applies in the next
        {4, Kind::Focus, 0},    // reaches the behaviours before the next frame's update
        {4, Kind::Pause, 0},    //
        {4, Kind::Pointer, 3},  // fed between frames: handled before the next
        {6, Kind::Pointer, 1},  // fed during frame 6: handled in it
        {7, Kind::Touch, 2},    // queued during frame 6: applies from frame 7
    };
    ASSERT_EQ(heard.events.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard.events[i].first, want[i].frame);
        EXPECT_EQ(heard.events[i].second.kind, want[i].kind);
        EXPECT_EQ(heard.events[i].second.finger, want[i].finger);
    }
    EXPECT_EQ(heard.events[0].second.position, Vector2(10, 20));
    EXPECT_EQ(heard.events[0].second.phase, static_cast<int>(TouchPhase::Began));
    EXPECT_FALSE(heard.events[1].second.on);
    EXPECT_TRUE(heard.events[2].second.on);
    EXPECT_EQ(heard.events[3].second.phase, static_cast<int>(PointerPhase::Up));
}

TEST_F(InputRecordingTest, NothingIsHeardWithoutASinkOrAnEventSystem) {
    InputRecording::SetSink(&heard);
    InputRecording::SetSink(nullptr);
    Input::InjectTouch(0, TouchPhase::Began, {1, 1});
    Application::SetFocus(false);
    EXPECT_TRUE(heard.events.empty());

    // A pointer with no event system to take it never reached the game.
    InputRecording::SetSink(&heard);
    for (auto& go : engine->Objects())
        if (go->Name() == "EventSystem") Object::Destroy(go.get());
    StepFrames(1);
    EventSystem::FeedPointer(0, PointerPhase::Down, {1, 1});
    EXPECT_TRUE(heard.events.empty());
}

}  // namespace
