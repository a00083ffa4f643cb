/*
 * Injects raw touches and mouse buttons into Input and checks what the game can read frame by
 * frame. Injected events are queued, and StepFrames applies them, so each test injects, steps and
 * then reads. Finger 0 doubles as mouse button 0, while other fingers appear only as touches.
 * Input is static, so the fixture resets it around each test.
 */
#include "engine/platform/FingerMapping.h"
#include "engine/platform/Input.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class InputTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        EngineFixture::TearDown();
    }
    // Looks at the first touch in the list, which is not necessarily finger 0.
    TouchPhase Phase0() { return Input::GetTouch(0).phase; }
};

TEST_F(InputTest, MouseFingerGoesThroughEveryPhase) {
    Input::InjectTouch(0, TouchPhase::Began, {10, 20});
    EXPECT_EQ(Input::TouchCount(), 0) << "injected touches wait for the next frame";
    StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Phase0(), TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(10, 20));

    StepFrames(1);
    // With no new event, a finger that is down turns Stationary, and the button's "down" edge
    // lasts just the one frame.
    EXPECT_EQ(Phase0(), TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    Input::InjectTouch(0, TouchPhase::Moved, {15, 20});
    Input::InjectTouch(0, TouchPhase::Moved, {18, 25});
    StepFrames(1);
    EXPECT_EQ(Phase0(), TouchPhase::Moved);
    // From (10, 20) to (18, 25): the steps (5, 0) and (3, 5) sum to (8, 5).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(8, 5)) << "moves of one frame add up";

    Input::InjectTouch(0, TouchPhase::Ended, {18, 25});
    StepFrames(1);
    EXPECT_EQ(Phase0(), TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    StepFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// Both events are queued before one frame, yet the release is held back to the next; applied
// together, the game would miss the press or the release.
TEST_F(InputTest, AClickBetweenTwoFramesIsSeenDownThenUp) {
    Input::InjectTouch(0, TouchPhase::Began, {5, 5});
    Input::InjectTouch(0, TouchPhase::Ended, {5, 5});
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    StepFrames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, SeveralFingersAndStrayEvents) {
    Input::InjectTouch(1, TouchPhase::Began, {100, 100});
    Input::InjectTouch(2, TouchPhase::Began, {200, 100});
    Input::InjectTouch(3, TouchPhase::Moved, {1, 1});  // never went down: ignored
    Input::InjectTouch(4, TouchPhase::Ended, {1, 1});  // never went down: ignored
    StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "touch fingers are not the mouse";
    // The default touch has id 0, the same as the mouse's finger, so callers have to check
    // TouchCount before trusting an index.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range gives a default touch";

    Input::InjectTouch(1, TouchPhase::Ended, {100, 100});
    Input::InjectTouch(2, TouchPhase::Began, {210, 100});  // already down: a move
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    // Finger 2 has moved from index 1 to index 0 now that finger 1 is gone: a finger is followed
    // by its id, not its index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
}

// Buttons other than 0 come in by InjectMouseButton instead of a touch, but wait for the next
// frame and show their edges for one frame in the same way.
TEST_F(InputTest, OtherMouseButtons) {
    Input::InjectMouseButton(1, true);
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    StepFrames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    Input::InjectMouseButton(1, false);
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // A button that was never pressed simply reads as up.
    EXPECT_FALSE(Input::GetMouseButton(7));
}

// The space bar's finger (the highest id) beside the mouse's: two touches,
// and the mouse button reads only the mouse's.
TEST_F(InputTest, TheKeyboardFingerAndTheMouseCountAsTwo) {
    const int keyboard = FingerMapping::kSpaceBarFinger;
    Input::InjectTouch(0, TouchPhase::Began, {10, 10});
    Input::InjectTouch(keyboard, TouchPhase::Began, {270, 480});
    StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, keyboard);

    Input::InjectTouch(0, TouchPhase::Ended, {10, 10});
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    StepFrames(1);
    ASSERT_EQ(Input::TouchCount(), 1) << "the keyboard's finger stays down";
    EXPECT_EQ(Input::GetTouch(0).fingerId, keyboard);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // The keyboard's finger is now at index 0, but the button goes by finger id, so it stays up.
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
