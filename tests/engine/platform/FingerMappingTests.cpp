// The mouse, the space bar and touch-screen fingers as the game's fingers:
// each source its own finger in every down/up order, key repeat and doubled
// presses adding nothing, presses on the letterbox bars ignored, fingers
// that slide onto a bar held at the edge, and a lost focus lifting them all.
#include "engine/platform/FingerMapping.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace engine;

namespace {

// Expected lists below are in ascending id order, with kMouse below the touch-screen ids 1 to 8
// and kSpace above them.
constexpr int kMouse = FingerMapping::kMouseFinger;
constexpr int kSpace = FingerMapping::kSpaceBarFinger;

// Drives a FingerMapping with raw window events and reads the outcome back through Input. Input's
// state is static, so it is reset on both sides of a test, while the mapping is a fresh member for
// each one.
class FingerMappingTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::Reset();
        fingers.SetView(view);
    }
    void TearDown() override {
        Input::Reset();
        EngineFixture::TearDown();
    }

    /// Steps a frame; then the fingers Input holds down, by id, and the presses it began this frame.
    std::vector<int> Frame() {
        // Events sent to the mapping show in Input only after a frame, so the step comes before
        // the reading.
        StepFrames(1);
        std::vector<int> held;
        for (int i = 0; i < Input::TouchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            if (t.phase == TouchPhase::Began) ++began[t.fingerId];
            // A lifted finger stays listed for one frame as Ended or Canceled; leaving those out
            // makes the result the fingers still down.
            if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) held.push_back(t.fingerId);
        }
        // Sorted so that the order of presses doesn't matter: space then mouse also gives {kMouse,
        // kSpace}.
        std::sort(held.begin(), held.end());
        return held;
    }
    Touch FingerNow(int id) const {
        for (int i = 0; i < Input::TouchCount(); ++i)
            if (Input::GetTouch(i).fingerId == id) return Input::GetTouch(i);
        // An id of -1 marks "no such finger". A default Touch would not do, since its id is 0,
        // which a real finger can have.
        return Touch{-1};
    }

    // A 1280 x 720 window: the game is 405 x 720 from x = 437.
    const Letterbox::Rect view = Letterbox::Fit(1280, 720);
    // Surface positions: 640.5 lies between the view's edges at 437 and 842, while 100.5 falls on
    // the left bar.
    const Vector2 inGame{640.5f, 360.5f}, onBar{100.5f, 360.5f};
    FingerMapping fingers;
    std::map<int, int> began;
};

TEST_F(FingerMappingTest, MouseAndSpaceBarAreTwoFingersInEveryOrder) {
    enum Step { MouseDown, MouseUp, SpaceDown, SpaceRepeat, SpaceUp, FocusLost, BarPress, BarRelease };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // Needs one entry per step, because the loop reads both lists with the same index.
        std::vector<std::vector<int>> held;  // fingers down after each step
        int mousePresses, spacePresses;
    };
    // In the lost-focus case the space bar counts two presses: the one that was cancelled and a
    // new one after its late release. The late releases themselves must neither lift nor begin
    // anything.
    const Case cases[] = {
        {"mouse, space, mouse lifts first",
         {MouseDown, SpaceDown, MouseUp, SpaceUp},
         {{kMouse}, {kMouse, kSpace}, {kSpace}, {}},
         1,
         1},
        {"space, mouse, space lifts first",
         {SpaceDown, MouseDown, SpaceUp, MouseUp},
         {{kSpace}, {kMouse, kSpace}, {kMouse}, {}},
         1,
         1},
        {"space pressed and lifted while the mouse is down",
         {MouseDown, SpaceDown, SpaceUp, MouseUp},
         {{kMouse}, {kMouse, kSpace}, {kMouse}, {}},
         1,
         1},
        {"key repeat and a doubled press add no finger",
         {SpaceDown, SpaceRepeat, SpaceDown, SpaceRepeat, SpaceUp, SpaceUp},
         {{kSpace}, {kSpace}, {kSpace}, {kSpace}, {}, {}},
         0,
         1},
        {"a lost focus lifts both; their late releases change nothing",
         {MouseDown, SpaceDown, FocusLost, MouseUp, SpaceUp, SpaceDown},
         {{kMouse}, {kMouse, kSpace}, {}, {}, {}, {kSpace}},
         1,
         2},
        {"a press on a bar is no finger, nor its release; space still is",
         {BarPress, SpaceDown, BarRelease, SpaceUp},
         {{}, {kSpace}, {kSpace}, {}},
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input::Reset();
        // A new mapping drops fingers left from the previous case, and its view with them, so the
        // view has to be set again.
        fingers = FingerMapping{};
        fingers.SetView(view);
        began.clear();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            switch (c.steps[i]) {
                case MouseDown:
                    fingers.MouseButton(true, inGame);
                    break;
                case MouseUp:
                    fingers.MouseButton(false, inGame);
                    break;
                case SpaceDown:
                    fingers.SpaceBar(true);
                    break;
                case SpaceRepeat:
                    fingers.SpaceBar(true, true);
                    break;
                case SpaceUp:
                    fingers.SpaceBar(false);
                    break;
                case FocusLost:
                    fingers.CancelAll();
                    break;
                case BarPress:
                    fingers.MouseButton(true, onBar);
                    break;
                case BarRelease:
                    fingers.MouseButton(false, onBar);
                    break;
            }
            // Each step gets a frame of its own, so a press and its release never meet in one
            // frame.
            EXPECT_EQ(Frame(), c.held[i]) << "after step " << i;
            // The mapping's own count is compared with what Input shows, to catch the two drifting
            // apart.
            EXPECT_EQ(fingers.DownCount(), static_cast<int>(c.held[i].size())) << "after step " << i;
        }
        Frame();  // the last release shows
        // Reading an id that never began inserts a zero, which is what the cases with no mouse
        // press expect.
        EXPECT_EQ(began[kMouse], c.mousePresses);
        EXPECT_EQ(began[kSpace], c.spacePresses);
    }
}

TEST_F(FingerMappingTest, PositionsAreGamePixelsAndASlideOntoABarStaysAtTheEdge) {
    fingers.SpaceBar(true);
    fingers.MouseButton(true, inGame);
    Frame();
    // 640.5 - 437 = 203.5; y is unchanged because the view starts at 0 vertically.
    EXPECT_EQ(FingerNow(kMouse).position, Vector2(203.5f, 360.5f)) << "the window's x less the left bar";
    // Half of 405 x 720, whatever the mouse is doing.
    EXPECT_EQ(FingerNow(kSpace).position, Vector2(202.5f, 360)) << "the space bar presses the game's middle";

    fingers.MouseMotion(onBar);
    Frame();
    EXPECT_EQ(FingerNow(kMouse).phase, TouchPhase::Moved);
    // 100.5 - 437 = -336.5 lies left of the view and is clamped to the centre of its first pixel,
    // 0.5.
    EXPECT_EQ(FingerNow(kMouse).position, Vector2(0.5f, 360.5f)) << "held at the left edge";
    fingers.MouseButton(false, {1279.5f, 719.5f});
    Frame();
    EXPECT_EQ(FingerNow(kMouse).phase, TouchPhase::Ended) << "a release on a bar still lands";
    // 1279.5 - 437 = 842.5 is clamped to the last pixel centre, 405 - 0.5 = 404.5; y is already
    // inside.
    EXPECT_EQ(FingerNow(kMouse).position, Vector2(404.5f, 719.5f));

    fingers.MouseMotion({2000, 360});  // hovering, no button: only the pointer position moves
    Frame();
    EXPECT_EQ(Input::MousePosition(), Vector2(404.5f, 360));
    // The touch that ended in the previous frame is gone, and hovering has begun no new one.
    EXPECT_EQ(FingerNow(kMouse).fingerId, -1);
}

TEST_F(FingerMappingTest, TouchScreenFingersTakeFreeIdsBetweenTheMouseAndTheSpaceBar) {
    fingers.TouchDown(5001, inGame);
    fingers.TouchDown(5002, inGame);
    fingers.TouchDown(5003, onBar);  // on a bar: not a finger
    EXPECT_EQ(Frame(), (std::vector<int>{1, 2}));
    fingers.TouchUp(5001, inGame);
    fingers.TouchMotion(5003, inGame);  // never went down: nothing
    Frame();
    fingers.TouchDown(5004, inGame);  // takes the freed id
    EXPECT_EQ(Frame(), (std::vector<int>{1, 2}));
    for (int64_t id = 6000; id < 6010; ++id) fingers.TouchDown(id, inGame);
    fingers.SpaceBar(true);
    std::vector<int> held = Frame();
    EXPECT_EQ(held, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, kSpace}))
        << "eight touch fingers at most; the space bar keeps its own";
    // Every one of them comes up again, the last slot too; the untracked ones change nothing.
    for (int64_t id : {int64_t{5002}, int64_t{5004}}) fingers.TouchUp(id, inGame);
    for (int64_t id = 6000; id < 6010; ++id) fingers.TouchUp(id, inGame);
    fingers.SpaceBar(false);
    EXPECT_EQ(Frame(), std::vector<int>{});
    EXPECT_EQ(fingers.DownCount(), 0);
    // And each slot can be pressed again.
    for (int64_t id = 7000; id < 7008; ++id) fingers.TouchDown(id, inGame);
    EXPECT_EQ(Frame(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(FingerMappingTest, PadButtonsAreFingersOfTheirOwnAmongTheTouchesAndAnUnplugLiftsThem) {
    fingers.TouchDown(5001, inGame);
    fingers.PadButton(7, 0, true);
    fingers.PadButton(7, 0, true);  // a doubled press adds nothing
    fingers.PadButton(8, 0, true);  // the same button of another pad is another finger
    fingers.PadTrigger(7, 5, 0.3f);  // not pulled far enough
    EXPECT_EQ(Frame(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(FingerNow(2).position, Vector2(202.5f, 360)) << "pressed in the middle of the game";
    fingers.PadTrigger(7, 5, 0.6f);
    fingers.TouchUp(2, inGame);  // a touch with the pad finger's number is not the pad's finger
    EXPECT_EQ(Frame(), (std::vector<int>{1, 2, 3, 4}));
    fingers.PadTrigger(7, 5, 0.3f);  // eased off, not let go
    EXPECT_EQ(Frame(), (std::vector<int>{1, 2, 3, 4}));
    fingers.PadRemoved(7);
    EXPECT_EQ(Frame(), (std::vector<int>{1, 3}));
    EXPECT_EQ(FingerNow(2).phase, TouchPhase::Ended) << "lifted, not cancelled: the roll is thrown";
    fingers.PadButton(7, 0, false);  // the gone pad's late release finds nothing
    fingers.PadButton(8, 0, false);
    EXPECT_EQ(Frame(), (std::vector<int>{1}));
}

// A touch the system takes (touchcancel) ends as a lost focus ends it:
// cancelled where it last was, the other fingers staying down, and its late
// release or moves changing nothing.
TEST_F(FingerMappingTest, ATouchTheSystemTakesIsCancelledAndOnlyThatOne) {
    fingers.TouchDown(7001, inGame);
    fingers.TouchDown(7002, inGame);
    EXPECT_EQ(Frame(), (std::vector<int>{1, 2}));
    fingers.TouchCancel(7001);
    fingers.TouchCancel(7999);  // never down: nothing
    EXPECT_EQ(Frame(), (std::vector<int>{2}));
    EXPECT_EQ(FingerNow(1).phase, TouchPhase::Canceled);
    EXPECT_EQ(FingerNow(1).position, Vector2(203.5f, 360.5f)) << "where the finger last was";
    EXPECT_EQ(fingers.DownCount(), 1);
    fingers.TouchMotion(7001, onBar);
    fingers.TouchUp(7001, onBar);
    EXPECT_EQ(Frame(), (std::vector<int>{2})) << "the taken touch's late events are no finger";
    fingers.TouchCancel(7002);
    EXPECT_EQ(Frame(), (std::vector<int>{}));
    EXPECT_EQ(fingers.DownCount(), 0);
}

}  // namespace
