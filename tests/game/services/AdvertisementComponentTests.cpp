// AdvertisementComponent against a scripted service: the delayed loads and
// their retries, the orderings of reward and hidden, the watchdog's two ways
// of giving up, the wait for the focus, and the front door without a component.
#include "engine/core/Log.h"
#include "framework/core/BaseComponent.h"
#include "game/services/AdvertisementComponent.h"
#include "game/services/AdvertisementUtility.h"
#include "tests/game/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace game;
using curlwood::test::ScriptedAdMediation;
using engine::Application;
using engine::LogCapture;
using engine::LogLevel;

class AdvertisementComponentTest : public curlwood::test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // Eighths of a second add up exactly, so "2 s later" is a whole number of frames.
        engine->SetFixedDeltaTime(0.125f);
        ads = Place<AdvertisementComponent>();
        ads->key = "test-sdk-key";
        ads->interstitialKey = "inter-unit";
        ads->rewardAdKey = "reward-unit";
        StepFrames(1);  // Start: subscribe, key, initialise
    }
    sdk::AdMediationNotifications& Send() { return service.Notifications(); }
    void StepUntil(double time) {
        while (Now() + 1e-9 < time) StepFrames(1);
    }

    ScriptedAdMediation service;
    AdvertisementComponent* ads = nullptr;
};

TEST_F(AdvertisementComponentTest, StartsTheServiceWithItsKeyAndLoadsBothKinds2sAfterInitialisation) {
    ASSERT_EQ(service.Count("Initialise"), 1);
    EXPECT_EQ(service.key, "test-sdk-key");
    EXPECT_EQ(service.calls[0].what, "SetSdkKey") << "the key comes first";
    EXPECT_EQ(service.calls[1].what, "Initialise");
    double at = Now();
    Send().initialised.Invoke({});
    StepFor(3);
    ASSERT_EQ(service.Times("LoadRewarded").size(), 1u);
    ASSERT_EQ(service.Times("LoadInterstitial").size(), 1u);
    EXPECT_DOUBLE_EQ(service.Times("LoadRewarded")[0] - at, 2.0);
    EXPECT_DOUBLE_EQ(service.Times("LoadInterstitial")[0] - at, 2.0);
    EXPECT_EQ(service.calls.back().unit, "inter-unit");
}

// Each failure asks for one load 2 s later; a trigger within those 2 s
// replaces the pending load instead of adding one.
TEST_F(AdvertisementComponentTest, LoadsRetry2sAfterEachTriggerAndATriggerReplacesThePendingOne) {
    struct Kind {
        const char* name;
        const char* load;
        engine::CallbackList<const std::string&, const sdk::AdError&>& (*failed)(
            sdk::AdMediationNotifications&);
    };
    const Kind kinds[] = {{"interstitial", "LoadInterstitial",
                           [](sdk::AdMediationNotifications & n) -> auto& {return n.interstitialLoadFailed;
}
}  // namespace
, {"rewarded", "LoadRewarded", [](sdk::AdMediationNotifications& n) -> auto& {return n.rewardedLoadFailed;
}
}
,
}
;
for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    size_t before = service.Times(k.load).size();
    // Three failures in a row: three loads, each 2 s after its failure.
    for (int i = 0; i < 3; ++i) {
        double failedAt = Now();
        k.failed(Send()).Invoke("unit", {204, "no fill"});
        StepUntil(failedAt + 2.5);
        auto times = service.Times(k.load);
        ASSERT_EQ(times.size(), before + i + 1);
        EXPECT_DOUBLE_EQ(times.back() - failedAt, 2.0);
    }
    // Two triggers 1 s apart: one load, 2 s after the second.
    before = service.Times(k.load).size();
    k.failed(Send()).Invoke("unit", {204, "no fill"});
    StepFor(1);
    double secondAt = Now();
    k.failed(Send()).Invoke("unit", {204, "no fill"});
    StepUntil(secondAt + 4);
    auto times = service.Times(k.load);
    ASSERT_EQ(times.size(), before + 1);
    EXPECT_DOUBLE_EQ(times.back() - secondAt, 2.0);
}
}

// The rewarded kind's other triggers reload too.
TEST_F(AdvertisementComponentTest, EveryRewardedNotificationButLoadedAsksForALoad) {
    using N = sdk::AdMediationNotifications;
    const std::pair<const char*, void (*)(N&)> triggers[] = {
        {"failed to display", [](N& n) { n.rewardedFailedToDisplay.Invoke("u", {}); }},
        {"displayed", [](N& n) { n.rewardedDisplayed.Invoke("u"); }},
        {"clicked", [](N& n) { n.rewardedClicked.Invoke("u"); }},
        {"reward", [](N& n) { n.rewardedReceivedReward.Invoke("u", {}); }},
        {"hidden", [](N& n) { n.rewardedHidden.Invoke("u"); }},
    };
    for (auto& [name, send] : triggers) {
        SCOPED_TRACE(name);
        size_t before = service.Times("LoadRewarded").size();
        send(Send());
        StepFor(2.5f);
        EXPECT_EQ(service.Times("LoadRewarded").size(), before + 1);
    }
    size_t before = service.Times("LoadRewarded").size();
    Send().rewardedLoaded.Invoke("u");
    StepFor(2.5f);
    EXPECT_EQ(service.Times("LoadRewarded").size(), before);
}

// Whichever of reward and hidden comes first decides; the caller is called
// once, after the focus is back and half a second more, and the block lifts.
TEST_F(AdvertisementComponentTest, RewardedResultFollowsTheOrderOfRewardAndHidden) {
    struct Case {
        const char* name;
        std::vector<const char*> order;  // "reward" / "hidden"
        bool expected;
    };
    const Case cases[] = {
        {"reward then hidden", {"reward", "hidden"}, true},
        {"hidden without a reward", {"hidden"}, false},
        {"hidden then a late reward", {"hidden", "reward"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> results;
        ads->ShowRewardAd([&results](bool r) { results.push_back(r); });
        EXPECT_TRUE(Blocked());
        EXPECT_EQ(service.calls.back().what, "ShowRewarded");
        EXPECT_EQ(service.calls.back().unit, "reward-unit");
        Application::SetFocusHeldElsewhere(true);  // the ad is up
        StepFor(1);
        Application::SetFocusHeldElsewhere(false);  // the player closed it
        StepFrames(1);                              // the focus is seen back
        for (const char* n : c.order) {
            if (std::string(n) == "reward")
                Send().rewardedReceivedReward.Invoke("reward-unit", {"Revive", 1});
            else
                Send().rewardedHidden.Invoke("reward-unit");
        }
        StepFor(0.375);
        EXPECT_TRUE(results.empty()) << "not before 0.5 s";
        StepFor(5);
        EXPECT_EQ(results, std::vector<bool>{c.expected});
        EXPECT_FALSE(Blocked());
        EXPECT_FALSE(ads->WatchdogRunning());
    }
}

TEST_F(AdvertisementComponentTest, InterstitialClosesOnceAfterTheFocusReturns) {
    int closed = 0;
    ads->TryShowInterstitial([&closed] { ++closed; });
    EXPECT_TRUE(Blocked());
    EXPECT_EQ(service.calls.back().what, "ShowInterstitial");
    EXPECT_EQ(service.calls.back().unit, "inter-unit");
    Application::SetFocusHeldElsewhere(true);
    StepFor(3);
    Send().interstitialHidden.Invoke("inter-unit");  // sent while the focus is still away
    StepFor(3);
    EXPECT_EQ(closed, 0) << "waits for the focus";
    Application::SetFocusHeldElsewhere(false);
    StepFrames(1);  // the first frame that has the focus again
    double back = Now();
    while (closed == 0 && Now() < back + 3) StepFrames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_DOUBLE_EQ(Now() - back, 0.5);
    EXPECT_FALSE(Blocked());
    StepFor(5);
    EXPECT_EQ(closed, 1);
}

// The reward callback waits while the application is in the background and
// runs 0.5 s after it comes back.
TEST_F(AdvertisementComponentTest, RewardCallbackWaitsForTheFocusThenHalfASecond) {
    std::vector<bool> results;
    ads->ShowRewardAd([&results](bool r) { results.push_back(r); });
    Application::SetFocusHeldElsewhere(true);
    StepFrames(2);
    Send().rewardedReceivedReward.Invoke("reward-unit", {});
    StepFor(10);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(Blocked());
    Application::SetFocusHeldElsewhere(false);
    StepFrames(1);  // the first frame that has the focus again
    double back = Now();
    double calledAt = -1;
    for (int i = 0; i < 40 && results.empty(); ++i) {
        StepFrames(1);
        if (!results.empty()) calledAt = Now();
    }
    ASSERT_EQ(results, std::vector<bool>{true});
    EXPECT_DOUBLE_EQ(calledAt - back, 0.5);
    EXPECT_FALSE(Blocked());
}

// An advertisement that never takes the screen is given up on the first frame
// whose capped time passes 2 s; one that took it and never reports, 2 s after
// the focus is back. Either way the caller is called once and the block lifts.
TEST_F(AdvertisementComponentTest, WatchdogGivesUpOnAShowThatNeverAppears) {
    struct Case {
        float step;
        int framesUntilCalled;  // frames after the request; the request itself counts one step
    };
    const Case cases[] = {
        {0.25f, 8},  // 0.25 at once + 8 frames = 2.25 > 2
        {0.5f, 4},   // 0.5 + 4 x 0.5 = 2.5
        {1.0f, 4},   // capped at 0.5 a frame: same as 0.5
        {2.0f, 4},
    };
    for (bool rewarded : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(rewarded ? "rewarded" : "interstitial") + " step " +
                         std::to_string(c.step));
            engine->SetFixedDeltaTime(c.step);
            StepFrames(1);  // the frame's delta is the new step
            LogCapture log;
            int calls = 0;
            bool result = true;
            if (rewarded)
                ads->ShowRewardAd([&](bool r) { ++calls, result = r; });
            else
                ads->TryShowInterstitial([&] { ++calls; });
            for (int f = 1; f < c.framesUntilCalled; ++f) {
                StepFrames(1);
                ASSERT_EQ(calls, 0) << "frame " << f;
                ASSERT_TRUE(Blocked());
            }
            StepFrames(1);
            EXPECT_EQ(calls, 1);
            EXPECT_FALSE(Blocked());
            if (rewarded) {
                EXPECT_FALSE(result);
            }
            EXPECT_TRUE(log.Contains(AdvertisementComponent::kTooSlowMessage, LogLevel::Error));
            StepFrames(10);
            EXPECT_EQ(calls, 1);
        }
    }
}

TEST_F(AdvertisementComponentTest, WatchdogEnds2sAfterTheFocusReturnsAndALateHiddenCallsNobodyAgain) {
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        LogCapture log;
        int calls = 0;
        bool result = true;
        if (rewarded)
            ads->ShowRewardAd([&](bool r) { ++calls, result = r; });
        else
            ads->TryShowInterstitial([&] { ++calls; });
        Application::SetFocusHeldElsewhere(true);
        StepFor(20);  // however long the ad stays up
        EXPECT_EQ(calls, 0);
        Application::SetFocusHeldElsewhere(false);
        StepFrames(1);  // the first frame that has the focus again
        double back = Now();
        while (calls == 0 && Now() < back + 5) StepFrames(1);
        EXPECT_EQ(calls, 1);
        EXPECT_DOUBLE_EQ(Now() - back, 2.0);
        EXPECT_FALSE(Blocked());
        if (rewarded) {
            EXPECT_FALSE(result);
        }
        EXPECT_TRUE(log.Contains(AdvertisementComponent::kNoCallbackMessage, LogLevel::Error));
        EXPECT_FALSE(log.Contains(AdvertisementComponent::kTooSlowMessage));

        // The service wakes up late: a reload is asked for, nobody is called again.
        const char* load = rewarded ? "LoadRewarded" : "LoadInterstitial";
        size_t loads = service.Times(load).size();
        if (rewarded)
            Send().rewardedHidden.Invoke("reward-unit");
        else
            Send().interstitialHidden.Invoke("inter-unit");
        StepFor(3);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(Blocked());
        EXPECT_EQ(service.Times(load).size(), loads + 1);
    }
}

TEST_F(AdvertisementComponentTest, ARewardedShowWithoutAReadyAdDropsTheCallback) {
    service.rewardedReady = false;
    EXPECT_FALSE(ads->CanShowRewardAd());
    EXPECT_FALSE(AdvertisementUtility::CanShowRewardAd());
    int calls = 0;
    AdvertisementUtility::ShowRewardAd([&](bool) { ++calls; });
    StepFor(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(service.Count("ShowRewarded"), 0);
}

TEST_F(AdvertisementComponentTest, DesktopEditorModePassesAdsAtOnce) {
    Framework::Base()->SetEditorResourceMode(true);
    service.rewardedReady = false;
    int closed = 0;
    std::vector<bool> results;
    AdvertisementUtility::ShowInterstitialAd([&] { ++closed; });
    EXPECT_EQ(closed, 1) << "at once";
    EXPECT_TRUE(AdvertisementUtility::CanShowRewardAd());
    AdvertisementUtility::ShowRewardAd([&](bool r) { results.push_back(r); });
    EXPECT_EQ(results, std::vector<bool>{true});
    ads->ShowRewardAd([&](bool r) { results.push_back(r); });
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(service.Count("ShowInterstitial") + service.Count("ShowRewarded"), 0);
}

class AdvertisementUtilityTest : public curlwood::test::ServicesFixture {};

TEST_F(AdvertisementUtilityTest, WithoutTheComponentQueriesAnswerFalseAndShowsCallNobody) {
    ASSERT_EQ(Framework::Advertisement(), nullptr);
    EXPECT_FALSE(AdvertisementUtility::CanShowInterstitialAd());
    EXPECT_FALSE(AdvertisementUtility::CanShowRewardAd());
    int calls = 0;
    AdvertisementUtility::ShowInterstitialAd([&] { ++calls; });
    AdvertisementUtility::ShowRewardAd([&](bool) { ++calls; });
    StepFrames(300);
    EXPECT_EQ(calls, 0);
    // Desktop editor mode still completes a rewarded show.
    Framework::Base()->SetEditorResourceMode(true);
    bool result = false;
    AdvertisementUtility::ShowRewardAd([&](bool r) { result = r, ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result);
}

}  // namespace
