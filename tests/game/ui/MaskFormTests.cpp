// The mask form on its authored template: the black mask in the same frame
// or over time, the mask image enabled exactly while it shows, and touches
// swallowed while the mask or the block is up.
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "game/ui/FormType.h"
#include "game/ui/MaskForm.h"
#include "game/ui/UIUtility.h"
#include "tests/game/ui/UiFormWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

// Checks the mask form through what a player would notice: the alpha of the mask image and whether
// a tap gets past it. SetUp opens the form and puts a full-screen touch area beneath it, whose
// trigger counts presses in a shared counter; the tap helper compares that counter before and
// after a press. Tests switch the mask or block through UIUtility, step time only where a fade
// needs it, then read the state from the form.
class MaskFormTest : public curlwood::test::GameFormsFixture {
protected:
    void SetUp() override {
        GameFormsFixture::SetUp();
        mask = Open<MaskForm>(FormType::MaskForm);
        ASSERT_NE(mask, nullptr);
        ASSERT_TRUE(mask->maskImage && mask->blockImage);
        // A touch area under everything, as the control form is.
        auto* control = engine::GameObject::Create("Control")->AddComponent<engine::Canvas>();
        // Must stay below the mask form's order, or the area would take each tap first and the
        // swallowing checks would fail.
        control->SetSortingOrder(100);
        auto* area = engine::GameObject::Create("Area", control->transform());
        auto* rt = engine::RectTransform::Of(area);
        // Anchors in opposite corners with a zero size delta stretch the area over its whole
        // canvas, so the tap at {540, 960}, the middle of the 1080 x 1920 screen, lands on it.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        area->AddComponent<engine::Image>();
        area->AddComponent<engine::EventTrigger>()->AddEntry(engine::EventTriggerType::PointerDown,
                                                             [this](engine::BaseEventData&) { ++touches; });
        StepFrames(1);
    }
    /// A tap in the middle of the screen; true when it reached the touch area.
    bool TapReachesTheGame() {
        // Comparing counts instead of resetting them lets one test tap repeatedly.
        int before = touches;
        auto* events = engine::EventSystem::Current();
        events->ProcessPointer(1, engine::PointerPhase::Down, {540, 960});
        events->ProcessPointer(1, engine::PointerPhase::Up, {540, 960});
        return touches > before;
    }
    float Alpha() const { return mask->maskImage->color.a; }

    MaskForm* mask = nullptr;
    int touches = 0;
};

TEST_F(MaskFormTest, OpensTransparentAndLetsTouchesThrough) {
    EXPECT_FALSE(mask->IsBlackMaskEnabled());
    EXPECT_FALSE(mask->IsBlockEnabled());
    EXPECT_EQ(Alpha(), 0);
    EXPECT_TRUE(TapReachesTheGame());
}

TEST_F(MaskFormTest, NoDurationChangesTheScreenInTheSameFrame) {
    // Zero and negative durations must act alike. No frame is stepped inside the loop, so a change
    // that waited for the next update would fail here.
    for (float duration : {0.0f, -1.0f}) {
        UIUtility::ShowBlackMask(duration);
        EXPECT_TRUE(mask->IsBlackMaskEnabled()) << duration;
        EXPECT_EQ(mask->maskImage->color, engine::Color::Black()) << duration;
        EXPECT_FALSE(TapReachesTheGame()) << duration;  // the mask swallows it
        UIUtility::HideBlackMask(duration);
        EXPECT_FALSE(mask->IsBlackMaskEnabled()) << duration;
        EXPECT_EQ(mask->maskImage->color, engine::Color::Clear()) << duration;
        EXPECT_TRUE(TapReachesTheGame()) << duration;
    }
}

TEST_F(MaskFormTest, TimedFadesRunLinearlyAndTouchesGoThroughFromTheStartOfAHide) {
    UIUtility::ShowBlackMask(0.2f);
    EXPECT_TRUE(mask->IsBlackMaskEnabled());
    StepSeconds(0.1f);
    // Halfway through 0.2 s the alpha should be 0.5; the tolerance allows for fades advancing in
    // whole frames. The next 0.12 s brings the total to 0.22 s, just past the end.
    EXPECT_NEAR(Alpha(), 0.5f, 0.1f);
    EXPECT_FALSE(TapReachesTheGame());
    StepSeconds(0.12f);
    EXPECT_EQ(Alpha(), 1);

    UIUtility::HideBlackMask(0.2f);
    StepSeconds(0.1f);
    EXPECT_TRUE(mask->IsBlackMaskEnabled());
    EXPECT_NEAR(Alpha(), 0.5f, 0.1f);
    EXPECT_TRUE(TapReachesTheGame());  // clearing: the game below is the finger's again
    StepSeconds(0.12f);
    EXPECT_FALSE(mask->IsBlackMaskEnabled());
    EXPECT_EQ(Alpha(), 0);
    EXPECT_TRUE(TapReachesTheGame());
}

TEST_F(MaskFormTest, TheLatestCallWinsOverAFadeStillRunning) {
    UIUtility::ShowBlackMask(0.2f);
    StepSeconds(0.1f);
    UIUtility::HideBlackMask(0);
    // The interrupted show had 0.1 s left, so 0.3 s is long enough for a fade that was not
    // cancelled to darken the screen again.
    StepSeconds(0.3f);
    EXPECT_FALSE(mask->IsBlackMaskEnabled());
    EXPECT_EQ(Alpha(), 0);

    UIUtility::HideBlackMask(0.2f);
    StepSeconds(0.1f);
    UIUtility::ShowBlackMask(0);
    StepSeconds(0.3f);  // the hide's end must not switch the mask off
    EXPECT_TRUE(mask->IsBlackMaskEnabled());
    EXPECT_EQ(Alpha(), 1);
}

TEST_F(MaskFormTest, TheBlockSwallowsTouchesWhileEnabledAndIsInvisible) {
    UIUtility::EnableUIBlock(true);
    EXPECT_TRUE(UIUtility::IsUIBlockEnabled());
    EXPECT_FALSE(TapReachesTheGame());
    EXPECT_EQ(mask->blockImage->color.a, 0);
    UIUtility::EnableUIBlock(false);
    EXPECT_FALSE(UIUtility::IsUIBlockEnabled());
    EXPECT_TRUE(TapReachesTheGame());
}

TEST_F(MaskFormTest, ReopenedItIsTransparentAgain) {
    // Both states are left on when the form closes. The same instance comes back, so the clear
    // state has to come from reopening, not from a new object.
    UIUtility::ShowBlackMask(0);
    UIUtility::EnableUIBlock(true);
    UIUtility::CloseForm(FormType::MaskForm);
    MaskForm* again = Open<MaskForm>(FormType::MaskForm);
    ASSERT_EQ(again, mask);
    EXPECT_FALSE(mask->IsBlackMaskEnabled());
    EXPECT_FALSE(mask->IsBlockEnabled());
    EXPECT_TRUE(TapReachesTheGame());
}

}  // namespace
