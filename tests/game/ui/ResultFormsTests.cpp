// The result forms on their authored templates: the level-passed form's pop
// and its next button pressed as a finger would, and the retry form's two
// variants (revive offer with its countdown ring and "no thanks", or restart
// only when no rewarded advertisement is ready at opening).
#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/DataFolder.h"
#include "game/services/AdvertisementUtility.h"
#include "game/ui/FormType.h"
#include "game/ui/LevelPassedForm.h"
#include "game/ui/RetryForm.h"
#include "tests/game/ui/HudFormTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace game;
using curlwood::test::kStep;

// Both result forms are opened with their callbacks in an OpenParameter, then pressed or left to
// run while the tests count how often each callback fires. Opening takes some frames, so the
// helpers step until the form is open and fetch it only then. The retry form picks its variant by
// whether a rewarded advertisement is ready at opening, so each of its tests sets up the ad
// network before opening it. A button's scale, read here from x alone, tells whether it has popped
// in (1) or is hidden (0).
float ScaleOf(const engine::Component* c) {
    return c->transform()->LocalScale().x;
}

class LevelPassedFormTest : public curlwood::test::HudFormsFixture {
protected:
    void OpenWith(std::function<void()> onClickNext) {
        UIUtility::OpenForm(FormType::LevelPassedForm,
                            LevelPassedForm::OpenParameter{std::move(onClickNext)});
        // Stops at the first frame the form is open, so a test can still catch the button small at
        // the start of its pop. The limit of ten keeps a failed opening from looping forever.
        for (int i = 0; i < 10 && !UIUtility::IsFormOpened(FormType::LevelPassedForm); ++i) StepFrames(1);
        form = UIUtility::GetForm<LevelPassedForm>(FormType::LevelPassedForm);
    }
    LevelPassedForm* form = nullptr;
};

TEST_F(LevelPassedFormTest, TheTitleAndButtonPopInAndEveryPressCallsNext) {
    int nexts = 0;
    OpenWith([&] { ++nexts; });
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->titleRectTransform && form->nextButton);
    EXPECT_LT(ScaleOf(form->nextButton), 0.5f);
    StepSeconds(0.3f + kStep);
    EXPECT_NEAR(ScaleOf(form->titleRectTransform), 1.0f, 1e-4f);
    EXPECT_EQ(ScaleOf(form->nextButton), 0.0f);  // NEXT waits for its beat, then pops in the same way
    StepSeconds(LevelPassedForm::kNextBeatSeconds);
    EXPECT_NEAR(ScaleOf(form->nextButton), 1.0f, 1e-4f);

    // The autoplay bot presses the button at the place this reports.
    engine::Vector2 at;
    ASSERT_TRUE(form->GetNextButtonScreenPosition(at));
    auto* events = engine::EventSystem::Current();
    for (int press = 1; press <= 2; ++press) {
        events->ProcessPointer(1, engine::PointerPhase::Down, at);
        events->ProcessPointer(1, engine::PointerPhase::Up, at);
        EXPECT_EQ(nexts, press);
    }
}

TEST_F(LevelPassedFormTest, AnOpeningWithoutAParameterKeepsTheLastCallback) {
    int first = 0;
    OpenWith([&] { ++first; });
    ASSERT_NE(form, nullptr);
    UIUtility::CloseForm(FormType::LevelPassedForm);
    StepFrames(1);
    UIUtility::OpenForm(FormType::LevelPassedForm);
    for (int i = 0; i < 10 && !UIUtility::IsFormOpened(FormType::LevelPassedForm); ++i) StepFrames(1);
    StepSeconds(LevelPassedForm::kNextBeatSeconds + 0.35f);
    Tap(form->nextButton->gameObject());
    EXPECT_EQ(first, 1);
}

class RetryFormTest : public curlwood::test::HudFormsFixture {
protected:
    void TearDown() override {
        HudFormsFixture::TearDown();
        engine::Application::ResetForTests();
        // The data folder is a static setting that outlives the fixture, so it is put back for the
        // next test.
        DataFolder::Set({});
    }
    /// Starts the local ad network too, so a rewarded advertisement gets ready.
    void SetUpWithAds() {
        DataFolder::Set(saveFolder.Root());
        // The folder and this option have to be set before the base SetUp, which reads them when
        // it starts the services.
        options.services = true;
        HudFormsFixture::SetUp();
        // The advertisement takes a while to load. The frame limit turns one that never gets ready
        // into a failed assertion instead of a hang.
        for (int i = 0; i < 600 && !AdvertisementUtility::CanShowRewardAd(); ++i) StepFrames(1);
        ASSERT_TRUE(AdvertisementUtility::CanShowRewardAd());
    }
    // Empty on purpose: a test must call the base SetUp or SetUpWithAds itself before OpenRetry,
    // depending on the variant it needs.
    void SetUp() override {}
    void OpenRetry(bool withParameter = true) {
        if (withParameter)
            UIUtility::OpenForm(FormType::RetryForm,
                                RetryForm::OpenParameter{[this] { ++restarts; }, [this] { ++revives; }});
        else
            UIUtility::OpenForm(FormType::RetryForm);
        for (int i = 0; i < 10 && !UIUtility::IsFormOpened(FormType::RetryForm); ++i) StepFrames(1);
        form = UIUtility::GetForm<RetryForm>(FormType::RetryForm);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->titleText && form->restartButton && form->reviveButton && form->noThanksText &&
                    form->reviveCountDownImage);
    }
    RetryForm* form = nullptr;
    int restarts = 0;
    int revives = 0;
};

TEST_F(RetryFormTest, WithoutAReadyAdOnlyTheRestartButtonShowsAndNothingRestartsByItself) {
    HudFormsFixture::SetUp();
    ASSERT_FALSE(AdvertisementUtility::CanShowRewardAd());
    OpenRetry();
    EXPECT_EQ(form->titleText->GetText(), "TRY AGAIN!");
    EXPECT_FALSE(form->IsReviveOffered());
    StepSeconds(0.3f + kStep);
    EXPECT_NEAR(ScaleOf(form->restartButton), 1.0f, 1e-4f);
    // The unused button stays active at scale 0, while the "no thanks" text is switched off as an
    // object.
    EXPECT_EQ(ScaleOf(form->reviveButton), 0.0f);
    EXPECT_FALSE(form->noThanksText->gameObject()->ActiveSelf());
    EXPECT_LT(Distance(form->titleText, form->titleShowPoint), 0.01f);
    // Twice the length of the offer's countdown, so one running unseen would have restarted the
    // level by now.
    StepSeconds(10);
    EXPECT_EQ(restarts, 0);
    Tap(form->restartButton->gameObject());
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(revives, 0);
}

TEST_F(RetryFormTest, TheOfferRunsOutOnceAfterFiveSecondsWithTheRingDrainingLinearly) {
    SetUpWithAds();
    OpenRetry();
    EXPECT_TRUE(form->IsReviveOffered());
    EXPECT_EQ(ScaleOf(form->restartButton), 0.0f);
    EXPECT_TRUE(form->noThanksText->gameObject()->ActiveSelf());
    float elapsed = 0;
    int restartFrame = -1;
    // Runs on past the end of the countdown, so that a second restart would be counted as well.
    for (int frame = 1; frame <= 420; ++frame) {
        StepFrames(1);
        elapsed += kStep;
        // Keeps the first frame on which the restart was seen; -1 means not yet.
        if (restarts > 0 && restartFrame < 0) restartFrame = frame;
        // The ring is compared only until the restart. After 2 s it should stand at 1 - 2/5 = 0.6;
        // each frame drains kStep / 5, so the tolerance is two and a half frames.
        if (restarts == 0) {
            // One frame of the form's own time may run ahead of the loop's count (the opening frame).
            EXPECT_NEAR(form->reviveCountDownImage->FillAmount(), 1.0f - elapsed / 5.0f, 2.5f * kStep / 5.0f)
                << frame;
        }
    }
    EXPECT_EQ(restarts, 1) << "once per countdown";
    EXPECT_NEAR(restartFrame * kStep, 5.0f, 2 * kStep);
    EXPECT_EQ(form->reviveCountDownImage->FillAmount(), 0.0f);
    EXPECT_EQ(revives, 0);
}

TEST_F(RetryFormTest, NoThanksAndTheRestartButtonCallTheSameCallbackAndReviveItsOwn) {
    SetUpWithAds();
    OpenRetry();
    StepSeconds(0.35f);
    EXPECT_NEAR(form->noThanksText->color.a, 1.0f, 1e-4f);
    Tap(form->noThanksText->gameObject());
    EXPECT_EQ(restarts, 1);
    // The form is still open after "no thanks": calling the callback does not close it, so the
    // other button can be pressed in the same opening.
    Tap(form->reviveButton->gameObject());
    EXPECT_EQ(revives, 1);
    // The restart button of the other variant is wired to the same callback.
    form->restartButton->onClick.Invoke();
    // The click was raised directly because this button is at scale 0 while the revive is offered.
    // The count goes from 1 to 2.
    EXPECT_EQ(restarts, 2);
}

TEST_F(RetryFormTest, TheCountdownHoldsWhilePausedAndRunsOnFromWhereItStopped) {
    // The advertisement plays over the form; its countdown running out under
    // it would restart the level the player is watching an ad to keep. The
    // revive system holds it meanwhile; a tap alone does not.
    SetUpWithAds();
    OpenRetry();
    StepSeconds(1.0f);
    Tap(form->reviveButton->gameObject());
    EXPECT_EQ(revives, 1);
    form->PauseCountDown();
    const float left = form->reviveCountDownTimer;
    StepSeconds(10);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(form->reviveCountDownTimer, left);
    form->ResumeCountDown();  // the advertisement ended without the reward
    StepSeconds(left - 0.1f);
    EXPECT_EQ(restarts, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(restarts, 1) << "the offer ran out: the player is never left without a way on";
}

TEST_F(RetryFormTest, TheOfferIsDecidedAtOpeningAndAParameterlessOpeningKeepsTheCallbacks) {
    // The same start as SetUpWithAds but without the wait, so the form opens before the
    // advertisement is ready.
    DataFolder::Set(saveFolder.Root());
    options.services = true;
    HudFormsFixture::SetUp();
    ASSERT_FALSE(AdvertisementUtility::CanShowRewardAd()) << "the network is still loading";
    OpenRetry();
    ASSERT_FALSE(form->IsReviveOffered());
    for (int i = 0; i < 600 && !AdvertisementUtility::CanShowRewardAd(); ++i) StepFrames(1);
    ASSERT_TRUE(AdvertisementUtility::CanShowRewardAd());
    // Longer than the five-second countdown, so the restart count below also shows that none began
    // when the advertisement got ready.
    StepSeconds(6);
    EXPECT_FALSE(form->IsReviveOffered()) << "an ad getting ready later changes nothing";
    EXPECT_FALSE(form->noThanksText->gameObject()->ActiveSelf());
    EXPECT_EQ(restarts, 0);

    UIUtility::CloseForm(FormType::RetryForm);
    StepFrames(1);
    OpenRetry(false);
    // Readiness is looked at again on a new opening, so the same form now makes the offer.
    EXPECT_TRUE(form->IsReviveOffered());
    StepSeconds(5.1f);
    EXPECT_EQ(restarts, 1) << "the countdown calls the first opening's restart";
}

TEST_F(RetryFormTest, AnOfferCutShortDoesNotRestartTheNextRestartOnlyOpening) {
    SetUpWithAds();
    OpenRetry();
    ASSERT_TRUE(form->IsReviveOffered());
    StepSeconds(1);
    UIUtility::CloseForm(FormType::RetryForm);  // revived
    StepFrames(1);
    // Otherwise the second opening would be another offer, whose own countdown could not be told
    // from one left over.
    AdvertisementUtility::ShowRewardAd({});  // the shown ad is used up
    ASSERT_FALSE(AdvertisementUtility::CanShowRewardAd());
    OpenRetry();
    ASSERT_FALSE(form->IsReviveOffered());
    // Covers the four seconds the first countdown had left when the form was closed.
    StepSeconds(6);
    EXPECT_EQ(restarts, 0) << "only the player restarts a restart-only form";
}

}  // namespace
