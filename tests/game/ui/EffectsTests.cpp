// The screen effects that pay off a smash, a picked coin, an opened bonus
// box and a passed level: what starts them, where they are, what they
// count, and that they leave the game's own objects alone.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/EffectsUtility.h"
#include "game/ui/CoinInfoForm.h"
#include "game/ui/EffectsComponent.h"
#include "game/ui/FormType.h"
#include "game/ui/LevelPassedForm.h"
#include "tests/game/ui/HudFormTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using namespace game;
using curlwood::test::kStep;

// Starts the screen effects through EffectsUtility, EffectsComponent and game events, then reads
// back the shake, flashes, flying bits and coins the effects component reports. The base fixture
// supplies a camera and the component; the coin tests add an open coin counter on level 2, and the
// level-passed tests open their form with chosen results. Checks made before the first step see an
// effect at its start, and later ones see it fading, landing or finished. The coin tests depend on
// order: a pick puts coins in the air first, and the count event that follows is held back on
// screen until they land.
class EffectsTest : public curlwood::test::HudFormsFixture {
protected:
    void SetUp() override {
        HudFormsFixture::SetUp();
        // A camera over the stick looking down the level, as in play.
        auto* go = engine::GameObject::Create("Test Camera");
        go->transform()->SetPosition({0, 4, -8});
        // The view direction (0, -4, 18) added to the camera's place (0, 4, -8) gives (0, 0, 10),
        // so the camera looks straight at the spot around which the tests set off their effects.
        go->transform()->SetRotation(engine::LookRotation(engine::Normalized(engine::Vector3(0, -4, 18)),
                                                          engine::vec3::up));
        camera = go->AddComponent<engine::Camera>();
        // A frame passes between adding the camera and fetching the effects instance, so the tests
        // start from a scene that has already run with this camera.
        StepFrames(1);
        fx = EffectsComponent::Instance();
    }
    engine::Camera* camera = nullptr;
    EffectsComponent* fx = nullptr;
};

// Runs three smashes of growing size and checks each against the size formula, against the smaller
// smash before it and against itself one frame later.
TEST_F(EffectsTest, ASmashShakesByItsSizeAndFlashesWhereItBroke) {
    ASSERT_NE(fx, nullptr);
    const engine::Vector3 at{0.5f, 0.5f, 10};
    float last = 0;
    for (int pieces : {4, 12, 30}) {
        SCOPED_TRACE(pieces);
        // Removes the previous smash's flash and shake; without this the flash count would not be
        // 1 and the amplitude could include what was left over.
        fx->ClearAll();
        EffectsUtility::Smash(at, pieces);
        EXPECT_FLOAT_EQ(fx->ShakeAmplitude(), EffectsComponent::SmashShakeStrength(pieces));
        EXPECT_GT(fx->ShakeAmplitude(), last);  // a bigger smash shakes harder
        // From here last holds this smash's fresh amplitude. It is the bar for the fade check
        // below and for the next, bigger smash.
        last = fx->ShakeAmplitude();
        ASSERT_EQ(fx->Flashes().size(), 1u);
        EXPECT_EQ(fx->Flashes()[0].world, at);
        EXPECT_FALSE(fx->Bits().empty());  // sparks fly from it
        StepFrames(1);
        EXPECT_LT(fx->ShakeAmplitude(), last);  // and it fades
    }
    // A second after the 30-piece smash everything must have ended completely: the shake is
    // compared with exactly 0, not with a small tolerance.
    StepSeconds(1.0f);
    EXPECT_EQ(fx->ShakeAmplitude(), 0);
    EXPECT_TRUE(fx->Flashes().empty());
    EXPECT_TRUE(fx->Bits().empty());
}

// The game's own random sequence must not depend on effects. The seed 77 is set twice: the first
// time to learn the value that comes next, the second time to see that the same value still comes
// next after all the effects have run.
TEST_F(EffectsTest, EffectsMoveNoObjectAndDrawNothingFromTheGlobalStream) {
    ASSERT_NE(fx, nullptr);
    engine::Vector3 cameraAt = camera->transform()->Position();
    engine::Random::InitState(77);
    float expected = engine::Random::Value();
    engine::Random::InitState(77);
    EffectsUtility::Smash({0, 0, 10}, 20);
    EffectsUtility::CoinPicked({0, 0.5f, 8});
    EffectsUtility::BonusBoxOpened({0, 0, 12}, 6);
    fx->Break({0, 0, 6});
    fx->Confetti();
    // Half a second of frames is included because an effect could draw random numbers while it
    // runs, not just when it starts.
    StepSeconds(0.5f);
    EXPECT_EQ(engine::Random::Value(), expected);
    // Compared exactly and after the steps, so a shake that left any offset in the camera's
    // transform would fail here.
    EXPECT_EQ(camera->transform()->Position(), cameraAt);
}

// Fire delivers the event immediately, so the flash must be at full alpha before any frame has
// passed.
TEST_F(EffectsTest, TheBreakFlashesAtOnceAndIsGoneBeforeTheRetryForm) {
    ASSERT_NE(fx, nullptr);
    Fire<OnShovelBrokenEventArgs>(nullptr);
    EXPECT_FLOAT_EQ(fx->BreakFlashAlpha(), 1.0f);
    EXPECT_GT(fx->ShakeAmplitude(), EffectsComponent::SmashShakeStrength(30));  // harder than any smash
    EXPECT_FALSE(fx->Bits().empty());                                           // the pieces fly
    StepSeconds(0.3f);
    float mid = fx->BreakFlashAlpha();
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1);
    // Together with the 0.3 seconds above, this goes 0.3 seconds beyond the length of the flash,
    // so the alpha must be exactly 0 and not merely small.
    StepSeconds(EffectsComponent::kBreakFlashSeconds);
    EXPECT_EQ(fx->BreakFlashAlpha(), 0);
}

// Adds a visible coin counter that starts at 5. A fatal failure in SetUp makes gtest skip the test
// body, so the tests can use form without checking it for null.
class CoinFlightTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // The counter stays hidden on level 1, so level 2 is the lowest level on which coins have
        // a visible place to fly to.
        SetLevel(2);
        // Set before the form opens and before the ready event, so the counter takes up 5 as its
        // starting count; the totals in the tests build on that number.
        gameData->Data().coinCount = 5;
        form = Open<CoinInfoForm>(FormType::CoinInfoForm);
        ASSERT_NE(form, nullptr);
        Fire<OnGameReadyEventArgs>();
        StepSeconds(0.4f);  // the counter has slid in
    }
    std::string Shown() const { return form->coinCountText->text; }
    CoinInfoForm* form = nullptr;
};

// Follows one pick and two bonus boxes through the same flight. The total grows from case to case:
// 5 becomes 6 with the coin, 13 with the box of 7 and 43 with the box of 30, and each time the old
// total has to stay on screen until the last flyer is gone.
TEST_F(CoinFlightTest, APickedCoinReachesTheCounterAndTheCountRisesWhenItLands) {
    struct Case {
        const char* name;
        int coins;  // 0: a coin on the level
    };
    const Case cases[] = {{"coin", 0}, {"bonus box of 7", 7}, {"bonus box of 30", 30}};
    int total = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int worth = c.coins ? c.coins : 1;
        if (c.coins)
            EffectsUtility::BonusBoxOpened({0, 0.5f, 9}, c.coins);
        else
            EffectsUtility::CoinPicked({0, 0.5f, 9});
        ASSERT_GT(fx->CoinsInFlight(), 0);
        // Adds up the values instead of counting the flyers, so the test holds even if one flyer
        // carries several coins of a big box.
        int values = 0;
        for (const auto& f : fx->Flyers()) values += f.value;
        EXPECT_EQ(values, worth);  // the flyers carry what was won, no more
        total += worth;
        // The event carries the new total, not the gain. For the box of 7 it says 13 while the
        // counter still has to show 6.
        Fire<OnCoinCountUpdatedEventArgs>(total);
        EXPECT_EQ(Shown(), std::to_string(total - worth));  // not before it lands
        engine::Vector2 counter;
        ASSERT_TRUE(form->CounterScreenPoint(counter));
        float closest = 1e9f;
        int frames = 0;
        // Flyers are measured before each step because a landed one leaves the list and could no
        // longer be measured. The limit of 300 frames ends the loop if a coin never lands, and the
        // check after it then reports the failure.
        while (fx->CoinsInFlight() > 0 && frames++ < 300) {
            for (const auto& f : fx->Flyers()) closest = std::min(closest, glm::length(f.at - counter));
            StepFrames(1);
        }
        EXPECT_EQ(fx->CoinsInFlight(), 0);
        EXPECT_LT(closest, 40.0f);  // it flew to the counter
        EXPECT_EQ(Shown(), std::to_string(total));
        StepFrames(2);
        EXPECT_GE(form->PunchAge(), 0);  // the counter punches as it lands
        EXPECT_GT(form->PunchScale(), 1.0f);
        // One step more than the length of the punch, so the scale has to be back at exactly 1
        // before the next case begins.
        StepSeconds(CoinInfoForm::kPunchSeconds + kStep);
        EXPECT_EQ(form->PunchScale(), 1.0f);
    }
}

// Covers the two ways the count may change without waiting for a landing: a ready event while a
// coin is in the air, and an update while nothing flies.
TEST_F(CoinFlightTest, AfterANewReadyOrWithNothingInTheAirTheCountShowsAtOnce) {
    EffectsUtility::CoinPicked({0, 0.5f, 9});
    // The test fires the update event itself, so it also has to raise the saved count by hand; the
    // ready event below then shows 6 from it.
    gameData->Data().coinCount = 6;  // as the saved game counts the pick
    Fire<OnCoinCountUpdatedEventArgs>(6);
    EXPECT_EQ(Shown(), "5");
    // A new level clears the effects: what was in the air counts at once.
    Fire<OnGameReadyEventArgs>();
    EXPECT_EQ(fx->CoinsInFlight(), 0);
    EXPECT_EQ(Shown(), "6");
    fx->ClearAll();
    // The saved count is still 6 here, so showing 9 proves that the counter uses the total carried
    // by the event.
    Fire<OnCoinCountUpdatedEventArgs>(9);  // nothing flying: at once
    EXPECT_EQ(Shown(), "9");
}

// Five coins give five flyers and a single bit, the lid. The positions are copied before time
// moves on, because the component's lists change with each step.
TEST_F(EffectsTest, ABonusBoxBurstsItsLidOffAndSpraysCoinsBeforeTheyFly) {
    ASSERT_NE(fx, nullptr);
    EffectsUtility::BonusBoxOpened({0, 0.5f, 9}, 5);
    ASSERT_EQ(fx->Bits().size(), 1u);
    EXPECT_EQ(fx->Bits()[0].sprite, EffectsComponent::kLid);
    engine::Vector2 lidAt = fx->Bits()[0].position;
    ASSERT_EQ(fx->Flyers().size(), 5u);
    engine::Vector2 from = fx->Flyers()[0].at;
    StepSeconds(0.2f);
    ASSERT_EQ(fx->Bits().size(), 1u);
    EXPECT_GT(fx->Bits()[0].position.y, lidAt.y);  // the lid flies up
    float spread = 0;
    // Takes the greatest distance of any coin from the first coin's starting point, so one coin
    // that has travelled far enough is sufficient.
    for (const auto& f : fx->Flyers()) spread = std::max(spread, glm::length(f.at - from));
    EXPECT_GT(spread, 50.0f);  // the coins spray out of the box
}

class LevelPassedCountTest : public EffectsTest {
protected:
    // Opening can take some frames, so this waits up to ten of them. If the form is still not open
    // it returns what GetForm gives, which is why the callers check for null.
    LevelPassedForm* OpenWith(LevelPassedForm::OpenParameter p) {
        UIUtility::OpenForm(FormType::LevelPassedForm, std::move(p));
        for (int i = 0; i < 10 && !UIUtility::IsFormOpened(FormType::LevelPassedForm); ++i) StepFrames(1);
        return UIUtility::GetForm<LevelPassedForm>(FormType::LevelPassedForm);
    }
};

// The first and the third case both have a score equal to the best score and differ in the newBest
// flag. That shows the form follows the flag and does not compare the two numbers itself.
TEST_F(LevelPassedCountTest, TheFormCountsToTheCoinsAndBestAndSaysNewBestOnlyWhenBeaten) {
    struct Case {
        int coins, score, best;
        bool newBest;
    };
    const Case cases[] = {{12, 4300, 4300, true}, {0, 900, 5000, false}, {3, 5000, 5000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        LevelPassedForm::OpenParameter p;
        p.coinsWon = c.coins;
        p.score = c.score;
        p.bestScore = c.best;
        p.newBest = c.newBest;
        LevelPassedForm* form = OpenWith(p);
        ASSERT_NE(form, nullptr);
        // The run's score itself is the score form's, moved under the title.
        ASSERT_TRUE(form->coinsText && form->bestText && form->newBestRoot);
        // Stops at 40 percent of the count to catch the numbers on their way; the second wait adds
        // the other 60 percent and two spare frames.
        StepSeconds(LevelPassedForm::kCountSeconds * 0.4f);
        // A best score of 0 could not read lower than itself halfway through, so the check would
        // make no sense for it.
        if (c.best > 0) {
            EXPECT_LT(std::stoi(form->bestText->text), c.best);  // still counting
        }
        EXPECT_FALSE(form->newBestRoot->gameObject()->ActiveSelf());
        StepSeconds(LevelPassedForm::kCountSeconds * 0.6f + 2 * kStep);
        EXPECT_EQ(form->coinsText->text, "+" + std::to_string(c.coins));
        EXPECT_EQ(form->bestText->text, std::to_string(c.best));
        EXPECT_EQ(form->newBestRoot->gameObject()->ActiveSelf(), c.newBest);
        // Closes the form and lets a frame pass, so the next case opens it again with its own
        // parameters and counts from the start.
        UIUtility::CloseForm(FormType::LevelPassedForm);
        StepFrames(1);
    }
}

// Checks both sides of the beat. Before it, the button reports no screen position and a click does
// not reach the callback; after it, a real tap counts exactly once.
TEST_F(LevelPassedCountTest, NextComesOnlyAfterTheBeatAndAPressBeforeItDoesNothing) {
    int nexts = 0;
    LevelPassedForm::OpenParameter p;
    p.onClickNext = [&] { ++nexts; };
    LevelPassedForm* form = OpenWith(p);
    ASSERT_NE(form, nullptr);
    engine::Vector2 at;
    StepSeconds(LevelPassedForm::kNextBeatSeconds - 0.1f);
    EXPECT_FALSE(form->NextShown());
    EXPECT_FALSE(form->GetNextButtonScreenPosition(at));
    // Invokes the click directly, since the button gives no position to tap yet. The form itself
    // has to ignore the press.
    form->nextButton->onClick.Invoke();  // a finger lifting on it now
    EXPECT_EQ(nexts, 0);
    // The first 0.1 seconds reach the beat that the earlier wait stopped short of; the other 0.3
    // and one frame give the button time to appear.
    StepSeconds(0.1f + 0.3f + kStep);
    EXPECT_TRUE(form->NextShown());
    ASSERT_TRUE(form->GetNextButtonScreenPosition(at));
    Tap(form->nextButton->gameObject());
    EXPECT_EQ(nexts, 1);
}

}  // namespace
