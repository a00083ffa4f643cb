// The HUD forms on their authored templates: the touch area's events, the
// title and the control tip coming and going, the score, level bar and coin
// layouts of each phase (level 1 without the ready-screen extras), and the
// settings button's fold and saved vibration switch.
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/CoinInfoForm.h"
#include "game/ui/ControlForm.h"
#include "game/ui/ControlTipForm.h"
#include "game/ui/FormType.h"
#include "game/ui/LevelProgressForm.h"
#include "game/ui/ScoreForm.h"
#include "game/ui/SettingButtonForm.h"
#include "game/ui/TitleForm.h"
#include "game/core/CommonUtility.h"
#include "game/rules/LevelProgressSystem.h"
#include "tests/game/ui/HudFormTestSupport.h"
#include "tests/support/TestSceneWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace game;
using curlwood::test::kStep;

// Opens each HUD form from its template, fires the game's phase events at it and checks where its
// parts end up, what they show and what is saved. Most tests set the level before the ready event,
// since the forms choose their layout by it, and then step past the length of a slide before they
// measure. Places are checked as distances to the marker points that the form itself holds, so a
// template can move its markers without breaking a test. The level bar's fill is tested apart in a
// started run of a small scene, because it follows the progress system from frame to frame.
class HudFormsTest : public curlwood::test::HudFormsFixture {};

// The second opening is the point of the test: a form that subscribed again without letting go of
// its first subscription would report two touches for one tap.
TEST_F(HudFormsTest, ATouchOnTheControlAreaFiresOneDownAndOneUpAlsoAfterReopening) {
    curlwood::test::RecordingListener listener;
    for (int opening = 0; opening < 2; ++opening) {
        auto* control = Open<ControlForm>(FormType::ControlForm);
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->touchAreaObject, nullptr);
        // Clears the record after the form has opened, so that just the tap below is counted.
        listener.Clear();
        Tap(control->touchAreaObject);
        StepFrames(1);
        EXPECT_EQ(listener.Count("OnPlayerTouchDown"), 1) << "opening " << opening;
        EXPECT_EQ(listener.Count("OnPlayerTouchUp"), 1) << "opening " << opening;
        UIUtility::CloseForm(FormType::ControlForm);
        StepFrames(1);
    }
}

// On level 1 the title is never visible, yet its form must stay open for the same time and then
// close. The test therefore checks the form's state and the title's scale separately.
TEST_F(HudFormsTest, TheTitleShowsFromLevelTwoAndClosesItsFormAtGameStartOnEveryLevel) {
    for (int level : {1, 2}) {
        SetLevel(level);
        auto* title = Open<TitleForm>(FormType::TitleForm);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(title->titleRectTransform, nullptr);
        Fire<OnGameReadyEventArgs>();
        // Checked with no step in between: the ready event sets the scale at once and does not
        // animate it.
        EXPECT_EQ(title->titleRectTransform->transform()->LocalScale().x, level == 1 ? 0.0f : 1.0f) << level;
        Fire<OnGameStartedEventArgs>();
        StepSeconds(title->scaleDownDuration * 0.5f);
        EXPECT_TRUE(UIUtility::IsFormOpened(FormType::TitleForm)) << level;
        // The second half of the shrinking plus two spare frames, enough for the form to finish
        // and then close.
        StepSeconds(title->scaleDownDuration * 0.5f + 2 * kStep);
        EXPECT_FALSE(UIUtility::IsFormOpened(FormType::TitleForm)) << level;
        EXPECT_EQ(title->titleRectTransform->transform()->LocalScale().x, 0.0f);
    }
}

TEST_F(HudFormsTest, TheControlTipsHandPressesHoldsAndLiftsOverAndOver) {
    auto* tip = Open<ControlTipForm>(FormType::ControlTipForm);
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->finger && tip->touchRing);
    const float restY = tip->finger->transform()->LocalPosition().y;
    // One moment in the hand's repeating movement and what must be seen then. The moments have to
    // be in rising order, because the test can only step forward from one to the next.
    struct Sample {
        float at;  // seconds into the form
        bool pressed;
        bool ringShows;
    };
    const Sample samples[] = {{0.05f, false, false}, {0.45f, true, true}, {0.95f, true, true},
                              {1.55f, false, false}, {2.05f, true, true}, {3.1f, false, false}};
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // Steps by the difference to the form's own timer, so the frames spent on opening do not
        // shift the samples. From 0.45 to 0.95 this is half a second.
        StepSeconds(s.at - tip->timer);
        float y = tip->finger->transform()->LocalPosition().y;
        if (s.pressed)
            EXPECT_LT(y, restY - 10);  // pressed into the glass
        else
            EXPECT_NEAR(y, restY, 4);
        // The ring fades in and out, so it counts as showing above an alpha of 0.05 and not at an
        // exact value.
        EXPECT_EQ(tip->touchRing->color.a > 0.05f, s.ringShows);
    }
}

// Closing is checked from both sides: the timer was below the limit one frame before and has
// reached it when the form is gone. The second opening shows that the timer starts over.
TEST_F(HudFormsTest, TheControlTipClosesOnTheFirstFrameItsTimeReachesFiveSeconds) {
    for (int opening = 0; opening < 2; ++opening) {
        auto* tip = Open<ControlTipForm>(FormType::ControlTipForm);
        ASSERT_NE(tip, nullptr);
        EXPECT_LT(tip->timer, 3 * kStep);  // reset at every opening
        float before = tip->timer;
        int frames = 0;
        // The limit of 1000 frames ends the loop if the form never closes. On leaving, before
        // holds the timer as it stood ahead of the closing frame.
        while (UIUtility::IsFormOpened(FormType::ControlTipForm) && frames < 1000) {
            before = tip->timer;
            StepFrames(1);
            ++frames;
        }
        EXPECT_LT(before, ControlTipForm::kShowSeconds) << "still open the frame before";
        EXPECT_GE(tip->timer, ControlTipForm::kShowSeconds);
        // Counts frames in addition to reading the timer, so a timer that ran at the wrong speed
        // would be noticed; three frames of slack cover those spent on opening.
        EXPECT_NEAR(frames * kStep, 5.0f, 3 * kStep);
    }
}

// Gives the score form a saved best score of 1234 before it opens, and measures how far the score
// and the best score are from a given marker point.
class ScoreFormTest : public curlwood::test::HudFormsFixture {
protected:
    void SetUp() override {
        HudFormsFixture::SetUp();
        gameData->Data().bestScore = 1234;
        score = Open<ScoreForm>(FormType::ScoreForm);
        ASSERT_NE(score, nullptr);
        ASSERT_TRUE(score->scoreText && score->scoreTextRectTransform && score->bestScoreRoot &&
                    score->bestScoreText);
    }
    float ScoreAt(const engine::RectTransform* point) const {
        return Distance(score->scoreTextRectTransform, point);
    }
    float BestAt(const engine::RectTransform* point) const {
        return engine::Magnitude(score->bestScoreRoot->Position() - point->transform()->Position());
    }
    ScoreForm* score = nullptr;
};

// Levels 2 and 7 must look the same while level 1 takes the running place and size. Positions are
// read right after the event, so the ready layout has to be set at once, without a slide.
TEST_F(ScoreFormTest, TheReadyLayoutOfLevelOneIsTheRunningOneWithoutTheBestScore) {
    struct Case {
        int level;
        bool bestShown;
        bool readyPlace;
    };
    for (Case c : {Case{1, false, false}, Case{2, true, true}, Case{7, true, true}}) {
        SetLevel(c.level);
        // Leaves an old score in the text, so the 0 expected below proves that the ready event
        // resets it.
        score->scoreText->SetText("999");
        Fire<OnGameReadyEventArgs>();
        const engine::RectTransform* place =
            c.readyPlace ? score->gameReadyScoreTextPoint : score->inGameScoreTextPoint;
        EXPECT_LT(ScoreAt(place), 0.01f) << c.level;
        EXPECT_EQ(score->scoreText->FontSize(),
                  c.readyPlace ? score->gameReadyScoreFontSize : score->inGameScoreFontSize)
            << c.level;
        EXPECT_EQ(score->bestScoreRoot->gameObject()->ActiveSelf(), c.bestShown) << c.level;
        // On level 1 the best score is hidden, so its place does not matter and is not checked.
        if (c.bestShown) {
            EXPECT_LT(BestAt(score->gameReadyBestScoreTextPoint), 0.01f) << c.level;
        }
        EXPECT_EQ(score->scoreText->GetText(), "0");
        EXPECT_EQ(score->bestScoreText->GetText(), "1234");
    }
}

// The phases run in the order of a real game and each starts where the one before it ended, so
// changing their order changes what is tested.
TEST_F(ScoreFormTest, EachPhaseEndsAtItsPlaceAndSize) {
    SetLevel(3);
    Fire<OnGameReadyEventArgs>();
    struct Phase {
        const char* name;
        std::function<void()> start;
        const engine::RectTransform* scorePlace;
        float fontSize;
        // Null for the level-passed phase, in which the best score is hidden and has no place to
        // go to.
        const engine::RectTransform* bestPlace;  // null: the best score is not moved
    };
    const Phase phases[] = {
        {"running", [this] { Fire<OnGameStartedEventArgs>(); }, score->inGameScoreTextPoint,
         score->inGameScoreFontSize, score->inGameBestScoreTextPoint},
        {"revive", [this] { score->ShowReviveStyle(); }, score->reviveScoreTextPoint,
         score->reviveScoreFontSize, score->reviveBestScoreTextPoint},
        {"resumed", [this] { score->ShowGameStartStyle(); }, score->inGameScoreTextPoint,
         score->inGameScoreFontSize, score->inGameBestScoreTextPoint},
        {"level passed", [this] { Fire<OnLevelPassedEventArgs>(); }, score->levelPassScoreTextPoint,
         score->levelPassedScoreFontSize, nullptr},
    };
    for (const Phase& p : phases) {
        // Measured before the phase starts, to tell whether the score has any way to go.
        float startDistance = ScoreAt(p.scorePlace);
        p.start();
        StepSeconds(0.25f);
        // After 0.25 seconds a slide must still be under way, but a score that began at its target
        // would fail such a check, so phases without a real distance skip it.
        if (startDistance > 1) {
            EXPECT_GT(ScoreAt(p.scorePlace), 0.01f) << p.name << ": still on its way";
        }
        // Brings the total to 0.55 seconds, by which time the score has to have arrived.
        StepSeconds(0.3f);
        EXPECT_LT(ScoreAt(p.scorePlace), 0.01f) << p.name;
        EXPECT_EQ(score->scoreText->FontSize(), p.fontSize) << p.name;
        if (p.bestPlace) {
            EXPECT_LT(BestAt(p.bestPlace), 0.01f) << p.name;
        }
    }
}

// The level-passed form shows a best score of its own, so this one is hidden to avoid showing it
// twice. The next ready event has to bring it back without a wait.
TEST_F(ScoreFormTest, TheBestPillMakesWayForTheLevelCompleteFormsOwnBestAndComesBackWhenReady) {
    SetLevel(4);
    Fire<OnGameReadyEventArgs>();
    Fire<OnGameStartedEventArgs>();
    StepSeconds(0.5f);
    ASSERT_TRUE(score->bestScoreRoot->gameObject()->ActiveSelf());
    Fire<OnLevelPassedEventArgs>();
    StepFrames(1);
    EXPECT_FALSE(score->bestScoreRoot->gameObject()->ActiveSelf());
    SetLevel(5);
    Fire<OnGameReadyEventArgs>();
    EXPECT_TRUE(score->bestScoreRoot->gameObject()->ActiveSelf());
}

// The first number is the gain and the second the total: 450 + 400 = 850. The text has to show the
// second one.
TEST_F(ScoreFormTest, AScoreUpdateShowsTheRunsTotal) {
    Fire<OnScoreUpdatedEventArgs>(40, 450);
    EXPECT_EQ(score->scoreText->GetText(), "450");
    Fire<OnScoreUpdatedEventArgs>(400, 850);
    EXPECT_EQ(score->scoreText->GetText(), "850");
}

// Goes through a run that breaks and is revived, on level 1 and on level 4. The first pass leaves
// the bar in its running place, so the ready event of the second has to bring it back at once.
TEST_F(HudFormsTest, TheLevelBarShowsTheLevelAndStaysInItsReadyPlaceOnLevelOne) {
    auto* bar = Open<LevelProgressForm>(FormType::LevelProgressForm);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->contentRoot && bar->levelText && bar->levelProgressImage);
    for (int level : {1, 4}) {
        SetLevel(level);
        // A fill left over from an earlier run; the ready event has to set it back to 0.
        bar->levelProgressImage->SetFillAmount(0.7f);
        Fire<OnGameReadyEventArgs>();
        EXPECT_EQ(bar->levelText->GetText(), "LEVEL: " + std::to_string(level));
        EXPECT_EQ(bar->levelProgressImage->FillAmount(), 0.0f);
        EXPECT_LT(Distance(bar->contentRoot, bar->gameReadyContentPoint), 0.01f);
        Fire<OnGameStartedEventArgs>();
        StepSeconds(0.55f);
        // On level 1 the start of the game leaves the bar where it was, so the expected place is
        // the ready one.
        const engine::RectTransform* running =
            level == 1 ? bar->gameReadyContentPoint : bar->inGameContentPoint;
        EXPECT_LT(Distance(bar->contentRoot, running), 0.01f) << level;
        Fire<OnShovelBrokenEventArgs>(nullptr);
        StepSeconds(0.55f);
        EXPECT_LT(Distance(bar->contentRoot, bar->gameReadyContentPoint), 0.01f) << level;
        // A revived run puts it in its running place, on level 1 too.
        Fire<OnShovelRepairEventArgs>(nullptr);
        StepSeconds(0.55f);
        EXPECT_LT(Distance(bar->contentRoot, bar->inGameContentPoint), 0.01f) << level;
    }
}

/// The level bar alone, bare, in a started run of the test scene.
class LevelBarInARunTest : public curlwood::test::TestSceneFixture {
protected:
    void SetUp() override {
        // The small template is written before the base SetUp builds the world, so it is there
        // when the form is opened. It holds just the form and its fill image, which is all this
        // test reads.
        assets.Write("Assets/Game/UI/Form/LevelProgressForm.prefab.json",
                     R"({ "name": "LevelProgressForm",
                          "components": [ { "component": "Canvas" },
                                          { "component": "LevelProgressForm", "levelProgressImage": { "ref": "Fill" } } ],
                          "children": [ { "name": "Fill", "components": [ { "component": "RectTransform" },
                                                                          { "component": "Image" } ] } ] })");
        TestSceneFixture::SetUp();
        ASSERT_TRUE(StepUntilShovel());
        ASSERT_TRUE(CommonUtility::IsGameStarted());
    }
};

TEST_F(LevelBarInARunTest, EachFrameOfTheRunTheBarShowsTheLevelProgress) {
    auto progress = std::make_shared<LevelProgressSystem>();
    // With 40 to go, a distance of 20 has to fill half the bar and a distance of 40 all of it.
    progress->needDistanceThisLevel = 40;
    SystemEntry::AddSystem(progress);
    UIUtility::OpenForm(FormType::LevelProgressForm);
    for (int i = 0; i < 10 && !UIUtility::IsFormOpened(FormType::LevelProgressForm); ++i) StepFrames(1);
    auto* bar = UIUtility::GetForm<LevelProgressForm>(FormType::LevelProgressForm);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->levelProgressImage, nullptr);
    // The values go down as well as up, from 0.5 to 0.25, so a bar that could only grow would
    // fail.
    for (float fraction : {0.5f, 0.25f, 0.9f, 1.0f}) {
        progress->paringDistance = 40 * fraction;
        // Emptied before each step, so the expected value can only come from the frame that
        // follows and not from an earlier one.
        bar->levelProgressImage->SetFillAmount(0);
        StepFrames(1);
        EXPECT_FLOAT_EQ(bar->levelProgressImage->FillAmount(), fraction);
    }
}

// Level 1 keeps the counter at its hidden place, level 2 slides it in with the saved count, and
// passing the level slides it out again. Each slide gets 0.35 seconds.
TEST_F(HudFormsTest, TheCoinsShowTheSavedCountFromLevelTwoAndFollowTheUpdates) {
    gameData->Data().coinCount = 37;
    auto* coins = Open<CoinInfoForm>(FormType::CoinInfoForm);
    ASSERT_NE(coins, nullptr);
    ASSERT_TRUE(coins->coinInfoParent && coins->coinCountText);
    SetLevel(1);
    Fire<OnGameReadyEventArgs>();
    StepSeconds(0.35f);
    EXPECT_LT(Distance(coins->coinInfoParent, coins->infoHidePoint), 0.01f);
    SetLevel(2);
    Fire<OnGameReadyEventArgs>();
    StepSeconds(0.35f);
    EXPECT_LT(Distance(coins->coinInfoParent, coins->infoShowPoint), 0.01f);
    EXPECT_EQ(coins->coinCountText->GetText(), "37");
    // No coin is flying here, so the new count shows at once; it comes from the event, as the
    // saved count is still 37.
    Fire<OnCoinCountUpdatedEventArgs>(42);
    EXPECT_EQ(coins->coinCountText->GetText(), "42");
    Fire<OnLevelPassedEventArgs>();
    StepSeconds(0.35f);
    EXPECT_LT(Distance(coins->coinInfoParent, coins->infoHidePoint), 0.01f);
}

// Opens the settings form and checks up front all the objects the tests tap or read, so a template
// that lacks one fails here and not in the middle of a test.
class SettingButtonFormTest : public curlwood::test::HudFormsFixture {
protected:
    void SetUp() override {
        HudFormsFixture::SetUp();
        settings = Open<SettingButtonForm>(FormType::SettingButtonForm);
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->settingButton && settings->toggleButtonParent &&
                    settings->vibrateButtonObject && settings->vibrateActiveObject &&
                    settings->vibrateDeActiveObject && settings->soundButtonObject &&
                    settings->soundActiveObject && settings->soundDeActiveObject);
        StepFrames(1);
    }
    // The fold is a change of scale, so this tells whether the panel is open, closed or on its
    // way.
    engine::Vector3 PanelScale() const { return settings->toggleButtonParent->transform()->LocalScale(); }
    // Reads the save folder with a second system, so it sees what has reached the file and not
    // what the running game holds in memory.
    game::GameDataSystem::GameData Saved() const {
        game::GameDataSystem reader(saveFolder.Root());
        reader.LoadData();
        return reader.Data();
    }
    bool SavedVibration() const { return Saved().vibrationOn; }
    SettingButtonForm* settings = nullptr;
};

// The fold works on the height alone, so the width has to stay at 1. The panel starts out folded,
// which is checked before the first press.
TEST_F(SettingButtonFormTest, TheButtonUnfoldsThePanelAndASecondPressFoldsItAgain) {
    // The template folds its taller panel (two switches) further than the default.
    const float folded = settings->collapseScale;
    EXPECT_NEAR(PanelScale().y, folded, 1e-6f);
    Tap(settings->settingButton->gameObject());
    StepSeconds(0.25f);
    EXPECT_TRUE(settings->isButtonsExpand);
    EXPECT_NEAR(PanelScale().y, 1.0f, 1e-4f);
    Tap(settings->settingButton->gameObject());
    StepSeconds(0.25f);
    EXPECT_FALSE(settings->isButtonsExpand);
    EXPECT_NEAR(PanelScale().y, folded, 1e-4f);
    EXPECT_EQ(PanelScale().x, 1.0f);
}

TEST_F(SettingButtonFormTest, EachVibrationClickIsSavedAtOnceAndTwoRestoreTheState) {
    // Unfolds the panel first, so the switch has its full size when the finger presses the middle
    // of its rectangle.
    Tap(settings->settingButton->gameObject());
    StepSeconds(0.25f);
    const bool initial = gameData->Data().vibrationOn;
    EXPECT_EQ(settings->vibrateActiveObject->ActiveSelf(), initial);
    // Written in terms of the starting value, so the test holds whether vibration begins on or
    // off: the first click flips it and the second brings it back.
    for (bool expected : {!initial, initial}) {
        Tap(settings->vibrateButtonObject);
        EXPECT_EQ(gameData->Data().vibrationOn, expected);
        EXPECT_EQ(SavedVibration(), expected) << "the file holds it after the click";
        EXPECT_EQ(settings->vibrateActiveObject->ActiveSelf(), expected);
        EXPECT_EQ(settings->vibrateDeActiveObject->ActiveSelf(), !expected);
    }
}

// Sound and vibration sit in the same saved record, so each click is also checked for leaving the
// other setting as it was.
TEST_F(SettingButtonFormTest, EachSoundClickIsSavedAtOnceLeavesVibrationAloneAndTwoRestoreTheState) {
    Tap(settings->settingButton->gameObject());
    StepSeconds(0.25f);
    const bool vibration = gameData->Data().vibrationOn;
    // The expected values below, off and then on, hold only if sound starts on, so the test stops
    // here if it does not.
    ASSERT_TRUE(gameData->Data().soundOn) << "a new record has sound on";
    EXPECT_TRUE(settings->soundActiveObject->ActiveSelf());
    EXPECT_FALSE(settings->soundDeActiveObject->ActiveSelf());
    for (bool expected : {false, true}) {
        Tap(settings->soundButtonObject);
        EXPECT_EQ(gameData->Data().soundOn, expected);
        EXPECT_EQ(Saved().soundOn, expected) << "the file holds it after the click";
        EXPECT_EQ(Saved().vibrationOn, vibration);
        EXPECT_EQ(settings->soundActiveObject->ActiveSelf(), expected);
        EXPECT_EQ(settings->soundDeActiveObject->ActiveSelf(), !expected);
    }
    // Reopened, the form shows the saved switch.
    Tap(settings->soundButtonObject);
    // The third click left sound off. A reopened form has to read that from the record and must
    // not fall back to showing sound on.
    game::UIUtility::CloseForm(game::FormType::SettingButtonForm);
    StepFrames(2);
    // The form is fetched again after reopening, because the old pointer need not be the form that
    // is now open.
    settings = Open<SettingButtonForm>(game::FormType::SettingButtonForm);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->soundActiveObject->ActiveSelf());
    EXPECT_TRUE(settings->soundDeActiveObject->ActiveSelf());
}

// Alternates between showing and hiding so that each check needs a real move: start hides the
// button, passing the level shows it, ready on level 1 hides it and ready on level 2 shows it
// again.
TEST_F(SettingButtonFormTest, TheButtonHidesWhileRunningAndShowsOnTheReadyScreenFromLevelTwo) {
    // Reads the position afresh at each call; 0.01 units allows for rounding at the end of a
    // slide.
    auto at = [&](const engine::RectTransform* p) { return Distance(settings->contentsParent, p) < 0.01f; };
    EXPECT_TRUE(at(settings->showPoint));
    Fire<OnGameStartedEventArgs>();
    StepSeconds(0.55f);
    EXPECT_TRUE(at(settings->hidePoint));
    Fire<OnLevelPassedEventArgs>();
    StepSeconds(0.55f);
    EXPECT_TRUE(at(settings->showPoint));
    SetLevel(1);
    Fire<OnGameReadyEventArgs>();
    StepSeconds(0.55f);
    EXPECT_TRUE(at(settings->hidePoint));
    SetLevel(2);
    Fire<OnGameReadyEventArgs>();
    StepSeconds(0.55f);
    EXPECT_TRUE(at(settings->showPoint));
}

}  // namespace
