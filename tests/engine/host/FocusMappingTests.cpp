// What the window's focus and minimise changes make of the application's
// focus and pause (what the advertisement flow waits on), the notices the
// behaviours get, and the fingers a lost focus lifts.
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/platform/FingerMapping.h"
#include "engine/host/FocusMapping.h"
#include "tests/support/TestWorld.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes down the notices in the order they arrive, so one string comparison checks their number,
// kind and order together.
class Listener : public Behaviour {
public:
    void OnApplicationFocus(bool f) override { heard += f ? "F+" : "F-"; }
    void OnApplicationPause(bool p) override { heard += p ? "P+" : "P-"; }
    std::string heard;
};

class FocusMappingTest : public curlwood::test::EngineFixture {
protected:
    // Application and Input are used through static calls, so what one test leaves there would
    // reach the next. They are reset once the engine is up, and again in TearDown before it goes.
    void SetUp() override {
        EngineFixture::SetUp();
        Application::ResetForTests();
        Input::Reset();
    }
    void TearDown() override {
        Application::ResetForTests();
        Input::Reset();
        EngineFixture::TearDown();
    }
};

TEST_F(FocusMappingTest, WindowChangesBecomeTheApplicationsFocusAndPause) {
    struct Change {
        WindowChange change;
        bool windowHasFocus;  // what the window says when it is restored
    };
    // The two restores differ only in whether the window already has the focus. If it does not,
    // the focus comes back with a later FocusGained.
    constexpr Change kGained{WindowChange::FocusGained, true}, kLost{WindowChange::FocusLost, false},
        kMinimized{WindowChange::Minimized, false}, kRestoredFocused{WindowChange::Restored, true},
        kRestoredUnfocused{WindowChange::Restored, false};
    struct Case {
        const char* what;
        std::vector<Change> changes;
        bool heldElsewhere;  // an advertisement holds the screen throughout
        bool focused, paused;
        const char* heard;  // notices, in order
    };
    // Minimising takes the focus as well as pausing, with the focus notice first; if the focus was
    // already lost, no second F- is sent. On the way back the pause ends before the focus returns,
    // so minimise and restore read F-P+P-F+.
    const Case cases[] = {
        {"another window takes the focus", {kLost}, false, false, false, "F-"},
        {"and gives it back", {kLost, kGained}, false, true, false, "F-F+"},
        {"a repeated loss is one notice", {kLost, kLost}, false, false, false, "F-"},
        {"minimised: paused and unfocused", {kMinimized}, false, false, true, "F-P+"},
        {"minimised after losing the focus", {kLost, kMinimized}, false, false, true, "F-P+"},
        {"restored with the focus", {kMinimized, kRestoredFocused}, false, true, false, "F-P+P-F+"},
        {"restored, the focus to come",
         {kMinimized, kRestoredUnfocused, kGained},
         false,
         true,
         false,
         "F-P+P-F+"},
        {"restored from a maximise never paused", {kRestoredFocused}, false, true, false, ""},
        {"the window's focus under an advertisement", {kLost, kGained}, true, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Application::ResetForTests();
        auto* listener = GameObject::Create("Listener")->AddComponent<Listener>();
        if (c.heldElsewhere) {
            Application::SetFocusHeldElsewhere(true);
            // Drops whatever the hold itself has just reported, so that only notices caused by the
            // window changes are compared.
            listener->heard.clear();
        }
        // With no finger mapping passed, only the application's focus and pause are followed here.
        for (const Change& ch : c.changes) FocusMapping::Apply(ch.change, ch.windowHasFocus, nullptr);
        EXPECT_EQ(Application::IsFocused(), c.focused);
        EXPECT_EQ(Application::IsPaused(), c.paused);
        EXPECT_EQ(listener->heard, c.heard);
        Object::Destroy(listener->gameObject());
        // Destroy only marks the object and the end of the frame frees it. Without this step the
        // listener would still be there when the next case begins.
        StepFrames(1);
    }
}

TEST_F(FocusMappingTest, LosingTheFocusOrMinimisingLiftsEveryFinger) {
    for (WindowChange change : {WindowChange::FocusLost, WindowChange::Minimized}) {
        SCOPED_TRACE(static_cast<int>(change));
        Input::Reset();
        FingerMapping fingers;
        fingers.SetView(Letterbox::Fit(540, 960));
        // The mouse button and the space bar count as two separate fingers, hence the two touches
        // expected after the frame.
        fingers.MouseButton(true, {270, 480});
        fingers.SpaceBar(true);
        StepFrames(1);
        ASSERT_EQ(Input::TouchCount(), 2);
        FocusMapping::Apply(change, false, &fingers);
        // The mapping lets go at once, but Input shows it a frame later: both touches are first
        // reported as Canceled, and they are gone on the frame after that.
        EXPECT_EQ(fingers.DownCount(), 0);
        StepFrames(1);
        ASSERT_EQ(Input::TouchCount(), 2);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
        EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
        StepFrames(1);
        EXPECT_EQ(Input::TouchCount(), 0);
    }
    FingerMapping fingers;
    fingers.SpaceBar(true);
    FocusMapping::Apply(WindowChange::FocusGained, true, &fingers);
    EXPECT_EQ(fingers.DownCount(), 1) << "gaining the focus lifts nothing";
}

}  // namespace
