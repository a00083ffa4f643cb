// Revive and restart after a break: the failure reported once, the dark
// backdrop and the retry form 1.3 s after the break, a rewarded
// advertisement that repairs the shovel and keeps the run, and a restart
// that fades out, closes the forms and removes the system.
#include "game/rules/LevelProgressSystem.h"
#include "game/rules/ReviveSystem.h"
#include "game/rules/ScoreSystem.h"
#include "game/shovel/ShovelBroken.h"
#include "game/shovel/ShovelRepair.h"
#include "game/ui/RetryForm.h"
#include "game/ui/EffectsComponent.h"
#include "tests/game/rules/RulesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace game;

class ReviveSystemTest : public curlwood::test::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        SetLevel(6);
        score = std::make_shared<ScoreSystem>();
        SystemEntry::AddSystem(score);
        progress = std::make_shared<LevelProgressSystem>();
        SystemEntry::AddSystem(progress);
        StepFrames(1);
    }
    /// The shovel breaks as a block check breaks it; the time of the break.
    double Break() {
        Shovel()->AddComponent<ShovelBroken>();
        double at = Now();
        StepFrames(1);
        return at;
    }
    ReviveSystem* Revive() const { return SystemEntry::GetSystem<ReviveSystem>(SystemID::ReviveSystem); }
    void StepUntilRetryForm() {
        for (int i = 0; i < 300 && !UIUtility::IsFormOpened(FormType::RetryForm); ++i) StepFrames(1);
        ASSERT_TRUE(UIUtility::IsFormOpened(FormType::RetryForm));
    }
    int Reported(const std::string& name) const {
        return static_cast<int>(std::count_if(attribution.sent.begin(), attribution.sent.end(),
                                              [&](const auto& s) { return s.name == name; }));
    }

    std::shared_ptr<ScoreSystem> score;
    std::shared_ptr<LevelProgressSystem> progress;
};

TEST_F(ReviveSystemTest, TheRetryFormOpens1Point3sAfterTheBreakOverTheDarkBackdrop) {
    double at = Break();
    ASSERT_NE(Revive(), nullptr);
    // "You broke it" shows at once, before the dark backdrop has come in.
    auto* fx = EffectsComponent::Instance();
    ASSERT_NE(fx, nullptr);
    EXPECT_GT(fx->BreakFlashAlpha(), 0.9f);
    EXPECT_EQ(Reported("Fail"), 1);
    EXPECT_EQ(ValueOf(attribution.sent.back().values, "Level"), "6");
    StepFrames(3);
    EXPECT_TRUE(UIUtility::IsFormOpened(FormType::BlackBgForm));
    double opened = 0;
    while (!UIUtility::IsFormOpenedOrOpening(FormType::RetryForm) && Now() - at < 3) StepFrames(1);
    opened = Now() - at;
    EXPECT_NEAR(opened, ReviveSystem::kDarkenTime + ReviveSystem::kReviveStyleTime,
                2.5 * curlwood::test::kStep);
    EXPECT_GE(opened, ReviveSystem::kDarkenTime + ReviveSystem::kReviveStyleTime - 1e-4);
    EXPECT_EQ(fx->BreakFlashAlpha(), 0);  // and is over before the retry form
}

TEST_F(ReviveSystemTest, ARewardedAdRevivesAndTheRunKeepsItsScoreAndProgress) {
    score->IncreaseScore(50);
    progress->paringDistance = 3;
    Break();
    StepUntilRetryForm();
    adService.rewardedReady = true;
    Revive()->RequestRevive();  // the retry form's revive button
    ASSERT_EQ(adService.Count("ShowRewarded"), 1);
    EXPECT_TRUE(UIUtility::IsUIBlockEnabled());
    adService.Notifications().rewardedReceivedReward.Invoke("reward-unit", {"Revive", 1});
    adService.Notifications().rewardedHidden.Invoke("reward-unit");
    StepFor(0.7);  // the reward is handed over 0.5 s after the focus is back

    EXPECT_EQ(Revive(), nullptr);
    EXPECT_EQ(listener->Count("OnShovelRepair"), 1);
    EXPECT_FALSE(Shovel()->ContainComponent(EntityComponentID::ShovelBroken));
    EXPECT_TRUE(Shovel()->ContainComponent(EntityComponentID::ShovelMovement));
    EXPECT_FALSE(UIUtility::IsFormOpened(FormType::RetryForm));
    EXPECT_FALSE(UIUtility::IsFormOpened(FormType::BlackBgForm));
    EXPECT_FALSE(UIUtility::IsUIBlockEnabled());
    // The same run goes on.
    EXPECT_TRUE(score->Avaliable());
    EXPECT_EQ(score->TotalScore(), 50);
    EXPECT_TRUE(progress->Avaliable());
    EXPECT_EQ(progress->paringDistance, 3);
    EXPECT_EQ(Reported("Fail"), 1);  // reported for the break, not again for the revive

    // The next roll starts at x1.
    Fire(OnRollStartGenerateEventArgs::Create(nullptr));
    EXPECT_EQ(score->CurrentScoreMultiple(), 1);
    EXPECT_EQ(score->ScoreThisRoll(), 0);
}

TEST_F(ReviveSystemTest, TheProgressStopsCountingAtTheBreakAndStaysStoppedAfterTheRevive) {
    Fire(OnRollStartGenerateEventArgs::Create(nullptr));
    ASSERT_TRUE(progress->paring);
    progress->paringDistance = 3;
    Break();  // the growing roll is dropped, never thrown
    const float atBreak = progress->paringDistance;
    EXPECT_FALSE(progress->paring);
    StepUntilRetryForm();
    Shovel()->ShovelSetting()->moveSpeed = 5;  // the repaired shovel moves on
    adService.rewardedReady = true;
    Revive()->RequestRevive();
    adService.Notifications().rewardedReceivedReward.Invoke("reward-unit", {"Revive", 1});
    adService.Notifications().rewardedHidden.Invoke("reward-unit");
    StepFor(0.7);
    ASSERT_TRUE(Shovel()->ContainComponent(EntityComponentID::ShovelMovement));
    StepFor(1);  // the repaired shovel moves on with its blade up
    EXPECT_EQ(progress->paringDistance, atBreak);
    Fire(OnRollStartGenerateEventArgs::Create(nullptr));
    StepFor(0.5);
    EXPECT_GT(progress->paringDistance, atBreak);  // the next roll counts again
}

TEST_F(ReviveSystemTest, WithoutAReadyAdOrWithoutTheRewardTheOfferStays) {
    struct Case {
        const char* name;
        bool ready;
        bool closedWithoutReward;
    };
    const Case cases[] = {
        {"no ad ready", false, false},
        {"closed before the reward", true, true},
    };
    Break();
    StepUntilRetryForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int shows = adService.Count("ShowRewarded");
        adService.rewardedReady = c.ready;
        Revive()->RequestRevive();
        EXPECT_EQ(adService.Count("ShowRewarded") - shows, c.ready ? 1 : 0);
        if (c.closedWithoutReward) adService.Notifications().rewardedHidden.Invoke("reward-unit");
        StepFor(0.7);
        ASSERT_NE(Revive(), nullptr);
        EXPECT_TRUE(UIUtility::IsFormOpened(FormType::RetryForm));
        EXPECT_TRUE(Shovel()->ContainComponent(EntityComponentID::ShovelBroken));
        EXPECT_FALSE(UIUtility::IsUIBlockEnabled());
    }
}

TEST_F(ReviveSystemTest, RestartFadesOutClosesTheFormsOnceAndRemovesTheSystem) {
    Break();
    StepUntilRetryForm();
    std::shared_ptr<SystemBase> revive = SystemEntry::GetSystemShared(SystemID::ReviveSystem);
    auto* system = static_cast<ReviveSystem*>(revive.get());
    system->Restart();
    system->Restart();  // the countdown and the decline text both ask
    StepFor(ReviveSystem::kRestartFadeTime / 2);
    EXPECT_TRUE(revive->Avaliable());
    EXPECT_TRUE(UIUtility::IsFormOpened(FormType::RetryForm));
    StepFor(ReviveSystem::kRestartFadeTime / 2 + 0.05);
    EXPECT_FALSE(revive->Avaliable());
    EXPECT_FALSE(UIUtility::IsFormOpened(FormType::RetryForm));
    EXPECT_FALSE(UIUtility::IsFormOpened(FormType::BlackBgForm));
    // A reward that arrives late does not revive a run that is restarting.
    system->Revive();
    EXPECT_TRUE(Shovel()->ContainComponent(EntityComponentID::ShovelBroken));
    EXPECT_FALSE(
        std::filesystem::exists(dataFolder.Root() / GameDataSystem::kSaveFileName));  // nothing saved
}

// Whatever the advertisement does, the retry form never strands the player:
// the countdown holds while an advertisement is up and runs on when it ends
// without the reward, so the run is either revived or restarts by itself.
TEST_F(ReviveSystemTest, WhateverTheAdDoesTheRetryFormLeadsOn) {
    enum class Ad { Ok, NoFill, FailDisplay, NoCallback, Skipped };
    enum class Tap { Early, Late, Twice };
    const std::pair<Ad, const char*> ads[] = {{Ad::Ok, "ok"},
                                              {Ad::NoFill, "no-fill"},
                                              {Ad::FailDisplay, "fail-display"},
                                              {Ad::NoCallback, "no-callback"},
                                              {Ad::Skipped, "skipped"}};
    const std::pair<Tap, const char*> taps[] = {{Tap::Early, "early"}, {Tap::Late, "late"}, {Tap::Twice, "twice"}};
    for (auto [ad, adName] : ads) {
        for (auto [tap, tapName] : taps) {
            SCOPED_TRACE(std::string(adName) + ", REVIVE tapped " + tapName);
            adService.rewardedReady = true;
            Break();
            StepUntilRetryForm();
            auto* form = UIUtility::GetForm<RetryForm>(FormType::RetryForm);
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(form->IsReviveOffered());
            std::weak_ptr<SystemBase> system = SystemEntry::GetSystemShared(SystemID::ReviveSystem);
            const int shows = adService.Count("ShowRewarded");
            const int repairs = listener->Count("OnShovelRepair");
            // No fill: the advertisement that was ready at opening is gone by the tap.
            if (ad == Ad::NoFill) adService.rewardedReady = false;
            if (tap == Tap::Late) StepFor(form->reviveCountDown - 0.5);
            const float before = form->reviveCountDownTimer;
            Revive()->RequestRevive();
            if (tap == Tap::Twice) {
                StepFrames(2);
                Revive()->RequestRevive();
            }
            EXPECT_EQ(adService.Count("ShowRewarded") - shows, ad == Ad::NoFill ? 0 : 1);
            if (ad != Ad::NoFill) {
                // Up for a second and a half: the offer holds still under it.
                EXPECT_TRUE(form->IsCountDownPaused());
                StepFor(1.5);
                EXPECT_NEAR(form->reviveCountDownTimer, before, 3 * curlwood::test::kStep);
                EXPECT_TRUE(UIUtility::IsFormOpened(FormType::RetryForm));
            }
            switch (ad) {
                case Ad::Ok:
                    adService.Notifications().rewardedReceivedReward.Invoke("reward-unit", {"Revive", 1});
                    adService.Notifications().rewardedHidden.Invoke("reward-unit");
                    break;
                case Ad::FailDisplay:
                    adService.Notifications().rewardedFailedToDisplay.Invoke("reward-unit", sdk::AdError{});
                    break;
                case Ad::Skipped: adService.Notifications().rewardedHidden.Invoke("reward-unit"); break;
                case Ad::NoFill:
                case Ad::NoCallback: break;  // the watchdog answers for the silent one
            }
            // The way on: a revive, or the countdown running out into a restart.
            for (int i = 0; i < 1200 && !system.expired() && system.lock()->Avaliable(); ++i) StepFrames(1);
            ASSERT_TRUE(system.expired() || !system.lock()->Avaliable()) << "the player is stranded";
            StepFor(0.3);
            EXPECT_EQ(listener->Count("OnShovelRepair") - repairs, ad == Ad::Ok ? 1 : 0);
            EXPECT_FALSE(UIUtility::IsFormOpened(FormType::RetryForm));
            EXPECT_FALSE(UIUtility::IsUIBlockEnabled());
            // The next case from a whole, vulnerable shovel and a ready advertisement.
            if (Shovel()->ContainComponent(EntityComponentID::ShovelBroken)) Shovel()->AddComponent<ShovelRepair>();
            StepFrames(2);
            if (Shovel()->ContainComponent(EntityComponentID::ShovelInvincible))
                Shovel()->RemoveComponent(EntityComponentID::ShovelInvincible);
            UIUtility::HideBlackMask(0);
            adService.rewardedReady = true;
            StepFrames(2);
        }
    }
}

}  // namespace
