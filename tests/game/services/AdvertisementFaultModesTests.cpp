// The advertisement component against the local ad network in each of its
// fault modes: whatever the network does, the caller is called exactly once,
// the touch block comes off, and the watchdog's message says what went wrong.
#include "engine/core/Log.h"
#include "game/services/AdvertisementComponent.h"
#include "game/services/ReportEventComponent.h"
#include "sdk/ads/LocalAdNetwork.h"
#include "tests/game/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace game;
using engine::LogCapture;
using engine::LogLevel;
using sdk::AdFaultMode;

// Runs interstitial and rewarded shows against a simulated ad network that is told how to behave,
// and counts how often the caller hears back. Boot sets the frame step, creates the network in the
// wanted mode and then places the components, which start working once the test steps frames. A
// show request goes from the component to the network; the network's notifications, or else the
// watchdog, lead to the caller's callback. Tests that need several networks call TearDown and
// SetUp between them and boot again.
class AdvertisementFaultModesTest : public curlwood::test::ServicesFixture {
protected:
    // Steps no frame itself: the component hands its keys to the network in its first frame, so
    // the keys assigned after Place are still in time. With autoClose off, an ad stays up until
    // the test presses close.
    void Boot(AdFaultMode mode, bool autoClose = true) {
        engine->SetFixedDeltaTime(0.125f);
        sdk::LocalAdNetworkConfig config;
        config.mode = mode;
        config.loadDelay = 0.5f;
        config.slowLoadDelay = 6.0f;
        config.interstitialCountdown = 1.0f;
        config.rewardedCountdown = 1.5f;
        config.autoClose = autoClose;
        network = sdk::LocalAdNetwork::Create(config);
        Place<ReportEventComponent>();
        ads = Place<AdvertisementComponent>();
        ads->key = "sdk-key";
        ads->interstitialKey = "inter";
        ads->rewardAdKey = "reward";
    }
    /// Steps until `done` or `seconds` have passed.
    template <typename F>
    void StepUntilOr(F done, double seconds) {
        // The condition is tested before each frame, so one that already holds costs no game time.
        // A timeout is not reported here; the caller has to check the outcome.
        double end = Now() + seconds;
        while (!done() && Now() < end) StepFrames(1);
    }

    curlwood::test::RecordingAttribution reports;
    sdk::LocalAdNetwork* network = nullptr;
    AdvertisementComponent* ads = nullptr;
};

TEST_F(AdvertisementFaultModesTest, EveryModeEndsEveryShowOnceAndLiftsTheBlock) {
    struct Case {
        AdFaultMode mode;
        bool rewardReady;     // CanShowRewardAd once loading has had its chance
        bool rewardResult;    // what the rewarded caller gets
        const char* message;  // the watchdog's error, or null
        bool interstitialCloseReported;
    };
    // The message depends on whether the ad ever took the focus: NoFill and FailDisplay never do,
    // while NoCallback does and then stays silent. The rewardResult of NoFill is not compared,
    // because that show is dropped.
    const Case cases[] = {
        {AdFaultMode::Ok, true, true, nullptr, true},
        {AdFaultMode::Slow, true, true, nullptr, true},
        {AdFaultMode::NoFill, false, false, AdvertisementComponent::kTooSlowMessage, false},
        {AdFaultMode::FailDisplay, true, false, AdvertisementComponent::kTooSlowMessage, false},
        {AdFaultMode::NoCallback, true, false, AdvertisementComponent::kNoCallbackMessage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sdk::AdFaultModeName(c.mode));
        // The test framework has already run SetUp once and will run TearDown at the end, so
        // tearing down first keeps the pairs balanced.
        TearDown();
        SetUp();
        // The recorder is a member and outlives the rebuilt fixture, so the previous mode's
        // reports would spoil the counts below.
        reports.sent.clear();
        Boot(c.mode);
        // In Slow mode a load is asked for 2 s after initialisation and takes 6 s, so it is ready
        // after a little over 8 s.
        StepFor(10);  // start, initialise, first loads (slow ones too)
        EXPECT_EQ(ads->CanShowRewardAd(), c.rewardReady);

        // The interstitial.
        LogCapture log;
        int closed = 0;
        ads->TryShowInterstitial([&closed] { ++closed; });
        EXPECT_TRUE(Blocked());
        StepUntilOr([&] { return closed > 0; }, 30);
        // Keeps running past the first call, so that a second one from a late notification would
        // show up as closed == 2.
        StepFor(10);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(Blocked());
        EXPECT_TRUE(engine::Application::IsFocused());
        if (c.message) {
            EXPECT_TRUE(log.Contains(c.message, LogLevel::Error));
        } else {
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        }
        auto names = reports.Names();
        // The show is reported when requested, even if nothing appears; the close is reported only
        // in the two modes that finish normally.
        EXPECT_EQ(std::count(names.begin(), names.end(), "WebAdShow"), 1);
        EXPECT_EQ(std::count(names.begin(), names.end(), "WebAdClose"), c.interstitialCloseReported ? 1 : 0);

        // The rewarded kind: only offered when ready.
        StepFor(10);  // reloads
        ASSERT_EQ(ads->CanShowRewardAd(), c.rewardReady);
        std::vector<bool> results;
        ads->ShowRewardAd([&results](bool r) { results.push_back(r); });
        StepUntilOr([&] { return !results.empty(); }, 30);
        StepFor(10);
        if (c.rewardReady) {
            EXPECT_EQ(results, std::vector<bool>{c.rewardResult});
        } else {
            EXPECT_TRUE(results.empty()) << "dropped: the caller asked CanShowRewardAd first";
        }
        EXPECT_FALSE(Blocked());
        EXPECT_EQ(network->Showing(), nullptr);
    }
}

TEST_F(AdvertisementFaultModesTest, AnInterstitialWithNothingLoadedStillClosesOnceAndAsksForALoad) {
    Boot(AdFaultMode::Ok);
    StepFor(0.5);  // initialised, the first loads still 2 s away
    ASSERT_FALSE(network->IsInterstitialReady("inter"));
    LogCapture log;
    int closed = 0;
    ads->TryShowInterstitial([&closed] { ++closed; });
    // The watchdog counts one step at the request, then one a frame: 0.125 + 16 x 0.125 = 2.125 is
    // the first sum above 2, so it gives up 2 s in.
    StepFor(5);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Blocked());
    EXPECT_TRUE(log.Contains(AdvertisementComponent::kTooSlowMessage, LogLevel::Error));
    StepFor(5);
    EXPECT_TRUE(network->IsInterstitialReady("inter")) << "the failure to display asked for a load";
}

TEST_F(AdvertisementFaultModesTest, ClosingARewardedAdBeforeItsCountdownEndsEarnsNothing) {
    for (bool early : {true, false}) {
        SCOPED_TRACE(early ? "closed early" : "watched to the end");
        TearDown();
        SetUp();
        Boot(AdFaultMode::Ok, /*autoClose=*/false);
        StepFor(5);
        ASSERT_TRUE(ads->CanShowRewardAd());
        std::vector<bool> results;
        ads->ShowRewardAd([&results](bool r) { results.push_back(r); });
        StepFrames(2);
        ASSERT_NE(network->Showing(), nullptr);
        EXPECT_FALSE(engine::Application::IsFocused()) << "the ad holds the focus";
        // With the two frames above, the ad has been up for about 0.75 s or 2.25 s, on either side
        // of the 1.5 s countdown.
        StepFor(early ? 0.5 : 2.0);
        network->PressClose();
        EXPECT_TRUE(engine::Application::IsFocused());
        StepFor(3);
        EXPECT_EQ(results, std::vector<bool>{!early});
        EXPECT_FALSE(Blocked());
    }
}

}  // namespace
