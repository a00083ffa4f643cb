/*
 * Checks the order of work inside one engine frame, how coroutines wait, resume and end within it,
 * and how the length of a step is chosen. Phase and Steps write to one shared trace, and Steps
 * also reports its progress through a shared integer. Most of the tests start a routine on a
 * behaviour, advance the engine with StepFrames, then compare the trace, the integer or its
 * reference count. The step length test calls Engine::FrameDeltaTime directly and needs no running
 * world.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using curlwood::test::EngineFixture;
using curlwood::test::kStep;

namespace {
// A reference to the fixture's static pointer, not a copy of it, so the hooks write to whichever
// vector it points at when they run.
std::vector<std::string>*& gTrace = curlwood::test::TraceFixture::current;

// The hooks write without a null test, so a Phase may be updated only while a trace is set.
struct Phase : Behaviour {
    std::string tag;
    explicit Phase(std::string t) : tag(std::move(t)) {}
    void Update() override { gTrace->push_back(tag + ".Update"); }
    void LateUpdate() override { gTrace->push_back(tag + ".LateUpdate"); }
};

// The pointer is taken by value so that the coroutine frame owns a reference. The tests read
// use_count to learn whether the frame still exists.
Routine Steps(std::shared_ptr<int> stage) {
    *stage = 1;
    gTrace->push_back("routine.1");
    co_await NextFrame();
    *stage = 2;
    gTrace->push_back("routine.2");
    co_await WaitForSeconds(0.5f);
    *stage = 3;
    // As a named local the predicate lives in the coroutine frame and stays valid across the
    // suspension.
    auto four = [stage] { return *stage == 4; };
    co_await WaitUntil(four);
    *stage = 5;
}

using FrameTest = curlwood::test::TraceFixture;
}  // namespace

TEST_F(FrameTest, RoutineResumesAfterEveryUpdateAndBeforeLateUpdate) {
    auto* a = GameObject::Create("a")->AddComponent<Phase>("a");
    GameObject::Create("b")->AddComponent<Phase>("b");
    auto stage = std::make_shared<int>(0);
    a->StartRoutine(Steps(stage));
    EXPECT_EQ(*stage, 1);  // first step ran inside the call
    trace.clear();
    StepFrames(1);
    // Both Updates run before the routine resumes, and both LateUpdates after it, although the
    // routine belongs to a alone.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "b.Update", "routine.2", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(FrameTest, WaitForSecondsCountsScaledTime) {
    auto* a = GameObject::Create("a")->AddComponent<Phase>("a");
    auto stage = std::make_shared<int>(0);
    a->StartRoutine(Steps(stage));
    StepFrames(1);
    ASSERT_EQ(*stage, 2);
    engine->SetTimeScale(0.5f);  // 0.5 s of game time now takes 60 frames
    // Each frame adds 1/120 s of game time: 55 frames give about 0.46 s, and 8 more make 0.525 s,
    // past the 0.5 s wait.
    StepFrames(55);
    EXPECT_EQ(*stage, 2);
    StepFrames(8);
    EXPECT_EQ(*stage, 3);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), kStep, 1e-7);
    EXPECT_NEAR(Time::DeltaTime(), kStep * 0.5f, 1e-7);
    *stage = 4;
    StepFrames(1);
    EXPECT_EQ(*stage, 5);
    EXPECT_EQ(engine->RunningRoutineCount(), 0);
}

TEST_F(FrameTest, RoutinesStopWithTheirRunner) {
    auto* go = GameObject::Create("a");
    auto* a = go->AddComponent<Phase>("a");
    auto stage = std::make_shared<int>(0);
    a->StartRoutine(Steps(stage));
    // One reference is held here and one by the suspended routine.
    EXPECT_EQ(stage.use_count(), 2);
    go->SetActive(false);
    StepFrames(2);
    EXPECT_EQ(*stage, 1);
    EXPECT_EQ(stage.use_count(), 1);  // the frame and its captures are gone
    EXPECT_EQ(engine->RunningRoutineCount(), 0);

    auto* b = GameObject::Create("b")->AddComponent<Phase>("b");
    auto s2 = std::make_shared<int>(0);
    b->StartRoutine(Steps(s2));
    Object::Destroy(b->gameObject());
    StepFrames(2);
    EXPECT_EQ(s2.use_count(), 1);
}

TEST_F(FrameTest, StopRoutineAndSelfStop) {
    auto* a = GameObject::Create("a")->AddComponent<Phase>("a");
    auto stage = std::make_shared<int>(0);
    RoutineHandle h = a->StartRoutine(Steps(stage));
    a->StopRoutine(h);
    StepFrames(2);
    EXPECT_EQ(*stage, 1);
    EXPECT_EQ(stage.use_count(), 1);

    struct SelfStop {
        static Routine Run(Behaviour* owner, std::shared_ptr<RoutineHandle> self, std::shared_ptr<int> n) {
            for (;;) {
                ++*n;
                // The routine stops itself while it is running, so its frame has to last until the
                // co_await below suspends it.
                if (*n == 3) owner->StopRoutine(*self);
                co_await NextFrame();
            }
        }
    };
    // The handle is filled in only after StartRoutine returns, and by then the first step has
    // already run. That step sees n at 1, so it never reads the empty handle; the stop comes on
    // the second frame, when n is 3.
    auto self = std::make_shared<RoutineHandle>();
    auto n = std::make_shared<int>(0);
    *self = a->StartRoutine(SelfStop::Run(a, self, n));
    StepFrames(5);
    EXPECT_EQ(*n, 3);
}

TEST_F(FrameTest, FixedStepTimeAdvances) {
    StepFrames(60);
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0f, 1e-4);
    EXPECT_EQ(Time::FrameCount(), 60u);
}

TEST_F(FrameTest, FailingRoutineIsLogged) {
    struct Bad {
        static Routine Run() {
            co_await NextFrame();
            throw std::runtime_error("routine broke");
        }
    };
    auto* a = GameObject::Create("a")->AddComponent<Phase>("a");
    LogCapture log;
    a->StartRoutine(Bad::Run());
    // The first frame resumes the routine into the throw; the second shows that the engine keeps
    // running afterwards.
    StepFrames(2);
    EXPECT_TRUE(log.Contains("routine broke", LogLevel::Error));
    EXPECT_EQ(engine->RunningRoutineCount(), 0);
}

namespace {

// The measured frame time becomes the step, clamped so a stall does not teleport things.
TEST(FrameDeltaTimeTest, TheMeasureIsTheStepUpToTheCeiling) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    EngineConfig real;  // real time, the default 0.1 s ceiling
    EngineConfig fixed;
    fixed.fixedDeltaTime = 0.02f;
    EngineConfig noCeiling;
    noCeiling.maxDeltaTime = 0;
    struct Case {
        const char* what;
        float measured;
        // Held by reference, so the configs must outlive the table.
        const EngineConfig& config;
        bool firstFrame;
        float step;
    };
    // NaN fails every ordered comparison, so it needs its own row: it must give 0, while infinity
    // is cut to the ceiling like any long stall.
    const Case cases[] = {
        {"a 60 Hz frame", 1 / 60.0f, real, false, 1 / 60.0f},
        {"a 144 Hz frame", 1 / 144.0f, real, false, 1 / 144.0f},
        {"a slow frame under the ceiling", 0.09f, real, false, 0.09f},
        {"a stall is cut to the ceiling", 3.5f, real, false, 0.1f},
        {"two frames within the clock's resolution", 0, real, false, 0},
        {"the first frame has nothing to measure", 2.0f, real, true, 1 / 60.0f},
        {"a clock gone backwards", -0.5f, real, false, 0},
        {"a clock reading nonsense", nan, real, false, 0},
        {"an endless frame", inf, real, false, 0.1f},
        {"the fixed step wins over any measure", 3.5f, fixed, false, 0.02f},
        {"a ceiling of 0 would freeze time: 1/60 s instead", 0.5f, noCeiling, false, 1 / 60.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Engine::FrameDeltaTime(c.measured, c.config, c.firstFrame), c.step) << c.what;
}

}  // namespace
