// The local ad network on its own: notifications come in a later frame,
// never inside the call; loads take their delay; shows put the house ad on
// screen and hold the focus; each fault mode fails the way it promises.
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads/LocalAdNetwork.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Application;
using sdk::AdFaultMode;
using sdk::LocalAdNetwork;

// Drives the local ad network frame by frame and checks which notifications arrive, in what order
// and when, along with who holds the focus. Boot creates the network with short delays and
// attaches listeners that append a line of text to a shared list; Ready then initialises it, loads
// one unit of each kind and empties that list. Tests request loads or shows, step time and compare
// the list. Boot has to come first, and loads succeed only after initialisation has finished.
class LocalAdNetworkTest : public curlwood::test::EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        Application::ResetForTests();
    }
    void Boot(AdFaultMode mode, bool autoClose = false) {
        // Each delay below is a whole number of these steps, and 0.125 is exact in binary, so
        // tests can probe one frame before an answer is due: 0.5 s is exactly 4 frames.
        engine->SetFixedDeltaTime(0.125f);
        sdk::LocalAdNetworkConfig config;
        config.mode = mode;
        config.initialiseDelay = 0.25f;
        config.loadDelay = 0.5f;
        config.slowLoadDelay = 4.0f;
        config.interstitialCountdown = 1.0f;
        config.rewardedCountdown = 2.0f;
        config.autoClose = autoClose;
        config.autoCloseDelay = 0.25f;
        net = LocalAdNetwork::Create(config);
        auto& n = net->Notifications();
        // Listeners copy this small lambda, which holds only the fixture pointer, so they still
        // work after Boot returns. Capturing it by reference would leave them with a dangling
        // local.
        auto note = [this](std::string what) { heard.push_back(what); };
        n.initialised.AddListener([note](const sdk::SdkConfiguration&) { note("initialised"); });
        n.interstitialLoaded.AddListener([note](const std::string& u) { note("interstitialLoaded " + u); });
        n.interstitialLoadFailed.AddListener([note](const std::string& u, const sdk::AdError& e) {
            note("interstitialLoadFailed " + u + " " + std::to_string(e.code));
        });
        // Load failures record the error code, display failures only the unit. For interstitials
        // just loads, failures and hiding are recorded; that one is on screen shows through
        // Showing() and the focus.
        n.interstitialFailedToDisplay.AddListener(
            [note](const std::string& u, const sdk::AdError&) { note("interstitialFailedToDisplay " + u); });
        n.interstitialHidden.AddListener([note](const std::string& u) { note("interstitialHidden " + u); });
        n.rewardedLoaded.AddListener([note](const std::string& u) { note("rewardedLoaded " + u); });
        n.rewardedLoadFailed.AddListener([note](const std::string& u, const sdk::AdError& e) {
            note("rewardedLoadFailed " + u + " " + std::to_string(e.code));
        });
        n.rewardedFailedToDisplay.AddListener(
            [note](const std::string& u, const sdk::AdError&) { note("rewardedFailedToDisplay " + u); });
        n.rewardedDisplayed.AddListener([note](const std::string& u) { note("rewardedDisplayed " + u); });
        n.rewardedClicked.AddListener([note](const std::string& u) { note("rewardedClicked " + u); });
        n.rewardedHidden.AddListener([note](const std::string& u) { note("rewardedHidden " + u); });
        n.rewardedReceivedReward.AddListener(
            [note](const std::string& u, const sdk::AdReward&) { note("rewardedReceivedReward " + u); });
        net->SetSdkKey("key");
    }
    double Now() const { return engine->UnscaledTimeSinceStart(); }
    void StepFor(double seconds) {
        // Time moves in whole frames, so a span is rounded up: 0.3 s takes 3 frames. The small
        // margin below keeps a rounding error in the clock from costing an extra frame.
        double end = Now() + seconds;
        while (Now() + 1e-9 < end) StepFrames(1);
    }
    /// Initialises and loads both kinds.
    void Ready() {
        net->Initialise();
        // Outlasts the 0.25 s initialisation; a load requested earlier would fail with code -1.
        StepFor(0.5);
        net->LoadInterstitial("i");
        net->LoadRewarded("r");
        // Slow mode needs its 4 s load delay covered, the others 0.5 s. Under NoFill the loads
        // fail here, and clearing the list drops those failures too.
        StepFor(net->Config().mode == AdFaultMode::Slow ? 4.5 : 1.0);
        heard.clear();
    }

    LocalAdNetwork* net = nullptr;
    std::vector<std::string> heard;
};

TEST_F(LocalAdNetworkTest, NotificationsComeInALaterFrameNeverInsideTheCall) {
    Boot(AdFaultMode::Ok);
    EXPECT_EQ(sdk::AdMediation::Instance(), net);
    net->Initialise();
    EXPECT_TRUE(heard.empty());
    StepFor(0.5);
    ASSERT_EQ(heard, std::vector<std::string>{"initialised"});
    // A load of an already loaded unit answers at once, but still not inside the call.
    net->LoadInterstitial("i");
    StepFor(1);
    net->LoadInterstitial("i");
    // Two lines so far, the initialisation and the first load; the repeated load's answer arrives
    // with the next frame.
    EXPECT_EQ(heard.size(), 2u);
    StepFrames(1);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"initialised", "interstitialLoaded i", "interstitialLoaded i"}));
    net->ShowInterstitial("i");
    EXPECT_EQ(net->Showing(), nullptr) << "the ad takes the screen in the next frame";
    EXPECT_TRUE(Application::IsFocused());
}

TEST_F(LocalAdNetworkTest, LoadsTakeTheirDelayAndFailBeforeInitialisationOrWithoutAKey) {
    struct Case {
        AdFaultMode mode;
        double before, after;  // nothing heard by `before`, the answer by `after`
        const char* answer;
    };
    const Case cases[] = {
        {AdFaultMode::Ok, 0.375, 0.5, "rewardedLoaded r"},
        {AdFaultMode::Slow, 3.875, 4.0, "rewardedLoaded r"},
        {AdFaultMode::NoFill, 0.375, 0.5, "rewardedLoadFailed r 204"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sdk::AdFaultModeName(c.mode));
        // The fixture's world is already up when the body starts, so each case takes it down and
        // builds a new one. The list is a plain member that outlives this, hence the clear.
        TearDown();
        SetUp();
        heard.clear();
        Boot(c.mode);
        net->LoadRewarded("r");  // not initialised yet
        StepFrames(1);
        EXPECT_EQ(heard, std::vector<std::string>{"rewardedLoadFailed r -1"});
        net->Initialise();
        StepFor(0.5);
        heard.clear();
        net->LoadRewarded("r");
        // Stops one frame short of the answer, at 0.375 s of 0.5 s or 3.875 s of 4 s; the single
        // frame stepped afterwards must bring it.
        StepFor(c.before);
        EXPECT_TRUE(heard.empty());
        StepFor(c.after - c.before);
        EXPECT_EQ(heard, std::vector<std::string>{c.answer});
        EXPECT_EQ(net->IsRewardedReady("r"), c.mode != AdFaultMode::NoFill);
    }
    // No key: the network never starts, and says so.
    TearDown();
    SetUp();
    heard.clear();
    Boot(AdFaultMode::Ok);
    net->SetSdkKey("");
    // Has to exist before Initialise so that it catches the error logged there.
    engine::LogCapture log;
    net->Initialise();
    StepFor(2);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(log.Contains("no SDK key", engine::LogLevel::Error));
}

// What each mode makes of one interstitial and one rewarded show, the ad
// closing itself after its countdown as in a headless run.
TEST_F(LocalAdNetworkTest, EachFaultModeEndsAShowTheWayItPromises) {
    // The lists hold what is heard after each show. Under NoFill nothing was loaded, so the show
    // itself fails; under NoCallback the ad takes the screen and leaves again, but neither the
    // reward nor the hiding is reported.
    struct Case {
        AdFaultMode mode;
        std::vector<std::string> interstitial, rewarded;
        bool takesTheScreen;
    };
    const Case cases[] = {
        {AdFaultMode::Ok,
         {"interstitialHidden i"},
         {"rewardedDisplayed r", "rewardedReceivedReward r", "rewardedHidden r"},
         true},
        {AdFaultMode::Slow,
         {"interstitialHidden i"},
         {"rewardedDisplayed r", "rewardedReceivedReward r", "rewardedHidden r"},
         true},
        {AdFaultMode::NoFill, {"interstitialFailedToDisplay i"}, {"rewardedFailedToDisplay r"}, false},
        {AdFaultMode::FailDisplay, {"interstitialFailedToDisplay i"}, {"rewardedFailedToDisplay r"}, false},
        {AdFaultMode::NoCallback, {}, {"rewardedDisplayed r"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sdk::AdFaultModeName(c.mode));
        TearDown();
        SetUp();
        heard.clear();
        Boot(c.mode, /*autoClose=*/true);
        Ready();
        bool lostFocus = false;
        net->ShowInterstitial("i");
        // 40 frames are 5 s, more than the longest show: a 2 s rewarded countdown plus 0.25 s
        // until it closes itself. Focus is sampled every frame because it is back by the end of
        // the loop.
        for (int i = 0; i < 40; ++i) {
            StepFrames(1);
            lostFocus = lostFocus || !Application::IsFocused();
        }
        EXPECT_EQ(heard, c.interstitial);
        EXPECT_EQ(lostFocus, c.takesTheScreen);
        EXPECT_TRUE(Application::IsFocused()) << "the focus always comes back";
        EXPECT_FALSE(net->IsInterstitialReady("i")) << "an advertisement is shown once";
        heard.clear();
        lostFocus = false;
        net->ShowRewarded("r");
        for (int i = 0; i < 40; ++i) {
            StepFrames(1);
            lostFocus = lostFocus || !Application::IsFocused();
        }
        EXPECT_EQ(heard, c.rewarded);
        EXPECT_EQ(lostFocus, c.takesTheScreen);
        EXPECT_TRUE(Application::IsFocused());
        EXPECT_EQ(net->Showing(), nullptr);
        EXPECT_FALSE(net->IsRewardedReady("r"));
        // Shown again without a new load: refused.
        heard.clear();
        // The refusal is reported in every mode, NoCallback included.
        net->ShowRewarded("r");
        StepFrames(2);
        EXPECT_EQ(heard, std::vector<std::string>{"rewardedFailedToDisplay r"});
        EXPECT_EQ(net->Showing(), nullptr);
    }
}

TEST_F(LocalAdNetworkTest, TheHouseAdCountsDownAndOffersItsCloseButtonByKind) {
    Boot(AdFaultMode::Ok);
    Ready();
    // Interstitial: no close button until the countdown ends; a press before does nothing.
    net->ShowInterstitial("i");
    StepFrames(2);
    ASSERT_NE(net->Showing(), nullptr);
    EXPECT_FALSE(net->Showing()->CloseOffered());
    net->Showing()->PressClose();
    StepFor(0.25);
    EXPECT_NE(net->Showing(), nullptr);
    // Together with the earlier steps this is 1.5 s, past the 1 s interstitial countdown. Auto
    // close is off here, so the ad stays until its button is pressed.
    StepFor(1);
    ASSERT_NE(net->Showing(), nullptr) << "no auto close outside headless runs";
    EXPECT_TRUE(net->Showing()->CloseOffered());
    net->Showing()->PressClose();
    StepFrames(2);
    EXPECT_EQ(net->Showing(), nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{"interstitialHidden i"});

    // Rewarded: closable at once; a press on the ad is a click; closing early earns nothing.
    heard.clear();
    net->ShowRewarded("r");
    StepFrames(2);
    ASSERT_NE(net->Showing(), nullptr);
    EXPECT_FALSE(net->IsRewardedReady("r")) << "shown once";
    EXPECT_TRUE(net->Showing()->CloseOffered());
    net->Showing()->PressAd();
    // Only a quarter of the 2 s rewarded countdown. The 3 s stepped after closing would expose a
    // reward that still arrived late.
    StepFor(0.5);
    net->Showing()->PressClose();
    StepFor(3);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"rewardedDisplayed r", "rewardedClicked r", "rewardedHidden r"}));

    // A second show while one is up fails to display.
    heard.clear();
    // Both earlier shows used up their ads. Without fresh loads the interstitial could fail for
    // lack of an ad instead of because the rewarded one is up.
    net->LoadInterstitial("i");
    net->LoadRewarded("r");
    StepFor(1);
    net->ShowRewarded("r");
    StepFrames(1);
    net->ShowInterstitial("i");
    StepFrames(2);
    // Only the last line matters, since the two loads and the rewarded display are recorded before
    // it.
    EXPECT_EQ(heard.back(), "interstitialFailedToDisplay i");
}

// The house ad takes real touches: a tap anywhere is swallowed by it, a tap on
// the ad is a click, a tap on the close button closes it.
TEST_F(LocalAdNetworkTest, TouchesReachTheHouseAdsButtons) {
    auto* events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    Boot(AdFaultMode::Ok);
    Ready();
    net->ShowRewarded("r");
    StepFrames(2);
    ASSERT_NE(net->Showing(), nullptr);
    // Taps the centre of the named child's screen rectangle, so the press goes through the real
    // raycast. A missing child fails the test and returns before it is dereferenced; the two
    // frames let the notification arrive.
    auto tap = [&](const char* path) {
        engine::Transform* t = net->Showing()->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        if (!t) return;
        engine::Vector2 at = engine::RectTransform::Of(t->gameObject())->ScreenRect().Center();
        events->ProcessPointer(0, engine::PointerPhase::Down, at);
        events->ProcessPointer(0, engine::PointerPhase::Up, at);
        StepFrames(2);
    };
    EXPECT_NE(events->Raycast({5, 5}), nullptr) << "the backdrop covers the screen";
    tap("Roll");
    EXPECT_EQ(heard, (std::vector<std::string>{"rewardedDisplayed r", "rewardedClicked r"}));
    // Works straight away because a rewarded ad can be closed during its countdown.
    tap("Close");
    EXPECT_EQ(net->Showing(), nullptr);
    EXPECT_EQ(heard.back(), "rewardedHidden r");
}

}  // namespace
