// The loading form and the dimming backdrop on their authored templates:
// the bar fills to each new value over 0.2 s and starts empty on every open;
// the backdrop fades in from clear on every open.
#include "engine/ui/Image.h"
#include "game/ui/BlackBgForm.h"
#include "game/ui/FormType.h"
#include "game/ui/LoadingForm.h"
#include "game/ui/UIUtility.h"
#include "tests/game/ui/UiFormWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class LoadingFormTest : public curlwood::test::GameFormsFixture {};

TEST_F(LoadingFormTest, TheBarFillsToEachValueOverATweenAndStartsEmptyOnEveryOpen) {
    auto* form = Open<LoadingForm>(FormType::LoadingForm);
    ASSERT_NE(form, nullptr);
    engine::Image* bar = form->loadingProgressImage;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->type, engine::Image::Type::Filled);
    EXPECT_EQ(bar->FillAmount(), 0);

    form->SetProgress(0.5f);
    StepSeconds(0.1f);
    EXPECT_GT(bar->FillAmount(), 0);
    EXPECT_LT(bar->FillAmount(), 0.5f);
    StepSeconds(0.12f);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.5f);

    // A new value while the bar is still moving: it heads for the newest one.
    form->SetProgress(0.7f);
    StepFrames(2);
    form->SetProgress(1.0f);
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(form->Progress(), 1.0f);

    UIUtility::CloseForm(FormType::LoadingForm);
    ASSERT_EQ(Open<LoadingForm>(FormType::LoadingForm), form);
    EXPECT_EQ(bar->FillAmount(), 0);
    EXPECT_EQ(form->Progress(), 0);
}

TEST_F(LoadingFormTest, TheBackdropFadesInFromClearOnEveryOpen) {
    auto* form = Open<BlackBgForm>(FormType::BlackBgForm);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->bgImage, nullptr);
    const engine::Color target = form->blackColor;
    EXPECT_GT(target.a, 0.5f);  // dark enough to lift the result forms off the game
    EXPECT_FLOAT_EQ(form->fadeInTime, 0.5f);
    StepSeconds(form->fadeInTime + 0.05f);
    EXPECT_EQ(form->bgImage->color, target);

    for (int round = 0; round < 2; ++round) {
        UIUtility::CloseForm(FormType::BlackBgForm);
        ASSERT_EQ(Open<BlackBgForm>(FormType::BlackBgForm), form);
        EXPECT_LT(form->bgImage->color.a, target.a * 0.5f) << round;
        StepSeconds(form->fadeInTime + 0.05f);
        EXPECT_EQ(form->bgImage->color, target) << round;
    }
}

}  // namespace
