/*
 * Imitates an ad service by queueing its answers. Requests change the state at once and hand their
 * notifications to Later; Update delivers them when their time has come, in a later frame. A unit
 * goes from Empty through Loading to Loaded, and back to Empty when it is shown. A show waits in
 * showRequested until PutOnScreen opens the ad, and PressClose ends it through TakeDown, which
 * also returns the focus. The key must be set before Initialise, and loads fail until the start-up
 * delay has passed.
 */
#include "sdk/ads/LocalAdNetwork.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sdk {

using engine::Application;
using engine::Log;

namespace {
double Now() {
    engine::Engine* e = engine::Engine::Instance();
    return e ? e->UnscaledTimeSinceStart() : 0.0;
}
uint64_t Frame() {
    engine::Engine* e = engine::Engine::Instance();
    return e ? e->FrameCount() : 0;
}
}  // namespace

LocalAdNetwork* LocalAdNetwork::Create(const LocalAdNetworkConfig& config) {
    engine::GameObject* go = engine::GameObject::Create("LocalAdNetwork");
    engine::GameObject::DontDestroyOnLoad(go);
    auto* network = go->AddComponent<LocalAdNetwork>();
    network->Configure(config);
    return network;
}

void LocalAdNetwork::Awake() {
    MakeCurrent();
    deliveries.reserve(16);
    due.reserve(16);
}

void LocalAdNetwork::OnDestroy() {
    // Takes an open ad along; otherwise it would stay on screen with no owner to close it, and the
    // game would not get its focus back.
    TakeDown();
    ReleaseCurrent();
}

void LocalAdNetwork::Later(float seconds, std::function<void()> deliver) {
    // The frame stamp makes even a delay of 0 wait for a later frame.
    deliveries.push_back({Now() + seconds, Frame(), std::move(deliver)});
}

void LocalAdNetwork::SetSdkKey(const std::string& key) {
    sdkKey = key;
}

void LocalAdNetwork::Initialise() {
    // Repeated calls are ignored during the start and after it, so the service announces itself
    // once.
    if (initialised || initialising) return;
    if (sdkKey.empty()) {
        // A real service refuses to start without its account key; so does this one.
        Log::Error("Ad network: no SDK key was set; advertisements stay unavailable");
        // Neither flag has been set, so another call after SetSdkKey can still start the service.
        return;
    }
    initialising = true;
    Log::Info("Ad network: starting (fault mode '{}')", AdFaultModeName(config.mode));
    Later(config.initialiseDelay, [this] {
        initialising = false;
        initialised = true;
        notifications.initialised.Invoke(SdkConfiguration{"ZZ", true});
    });
}

float LocalAdNetwork::CurrentLoadDelay() const {
    return config.mode == AdFaultMode::Slow ? config.slowLoadDelay : config.loadDelay;
}

void LocalAdNetwork::Load(bool isRewarded, const std::string& unit) {
    auto& units = isRewarded ? rewarded : interstitials;
    (isRewarded ? rewardedLoads : interstitialLoads) += 1;
    // unit is captured by value, because the caller's string may be gone when the answer is
    // delivered.
    auto failed = [this, isRewarded, unit](AdError error) {
        auto& list = isRewarded ? notifications.rewardedLoadFailed : notifications.interstitialLoadFailed;
        list.Invoke(unit, error);
    };
    // The request has been counted by now, whichever way it ends below.
    if (!initialised) {
        Later(0, [failed] { failed({kNotInitialised, "the ad network is not initialised"}); });
        return;
    }
    // The first request for a unit creates its entry here, with the zero value Empty.
    UnitState& state = units[unit];
    if (state == UnitState::Loading) return;  // the load under way answers for both
    // Nothing new is loaded, but success is reported again so that this caller is not left
    // waiting.
    if (state == UnitState::Loaded) {
        Later(0, [this, isRewarded, unit] {
            (isRewarded ? notifications.rewardedLoaded : notifications.interstitialLoaded).Invoke(unit);
        });
        return;
    }
    state = UnitState::Loading;
    Later(CurrentLoadDelay(), [this, isRewarded, unit, failed] {
        auto& states = isRewarded ? rewarded : interstitials;
        // The mode is read when the load completes, so a Configure call during the wait can change
        // the outcome, though not the delay.
        if (config.mode == AdFaultMode::NoFill) {
            // Set before the listeners run: one that retries from inside the failure notification
            // would find Loading otherwise, and its request would be swallowed.
            states[unit] = UnitState::Empty;
            failed({kNoFill, "no fill"});
            return;
        }
        states[unit] = UnitState::Loaded;
        (isRewarded ? notifications.rewardedLoaded : notifications.interstitialLoaded).Invoke(unit);
    });
}

void LocalAdNetwork::LoadInterstitial(const std::string& adUnitId) {
    Load(false, adUnitId);
}
void LocalAdNetwork::LoadRewarded(const std::string& adUnitId) {
    Load(true, adUnitId);
}

bool LocalAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
    auto it = interstitials.find(adUnitId);
    return it != interstitials.end() && it->second == UnitState::Loaded;
}

bool LocalAdNetwork::IsRewardedReady(const std::string& adUnitId) const {
    // Only one ad can be up, so a loaded unit is not ready while another is showing or about to.
    if (showing || showRequested) return false;
    auto it = rewarded.find(adUnitId);
    return it != rewarded.end() && it->second == UnitState::Loaded;
}

void LocalAdNetwork::Show(bool isRewarded, const std::string& unit) {
    auto failed = [this, isRewarded, unit](AdError error) {
        Later(0, [this, isRewarded, unit, error] {
            auto& list = isRewarded ? notifications.rewardedFailedToDisplay
                                    : notifications.interstitialFailedToDisplay;
            list.Invoke(unit, error);
        });
    };
    // Refused before the unit is touched, so its loaded ad stays available for a later try.
    if (showing || showRequested) return failed({kAnotherAdShowing, "another advertisement is on screen"});
    auto& units = isRewarded ? rewarded : interstitials;
    auto it = units.find(unit);
    if (it == units.end() || it->second != UnitState::Loaded)
        return failed({kNotReady, "no advertisement is loaded"});
    it->second = UnitState::Empty;  // an advertisement is shown once
    // The unit is Empty already, so a failed display uses up the ad and the caller has to load
    // again.
    if (config.mode == AdFaultMode::FailDisplay)
        return failed({kDisplayFailed, "the advertisement failed to display"});
    // The ad takes the screen in the next frame, as an activity would.
    showRequested = true;
    Later(0, [this, isRewarded, unit] { PutOnScreen(isRewarded, unit); });
}

void LocalAdNetwork::ShowInterstitial(const std::string& adUnitId) {
    Show(false, adUnitId);
}
void LocalAdNetwork::ShowRewarded(const std::string& adUnitId) {
    Show(true, adUnitId);
}

void LocalAdNetwork::PutOnScreen(bool isRewarded, const std::string& unit) {
    showRequested = false;
    HouseAd* ad = HouseAd::Open(isRewarded ? HouseAd::Kind::Rewarded : HouseAd::Kind::Interstitial,
                                isRewarded ? config.rewardedCountdown : config.interstitialCountdown);
    showing = ad;
    showingRewarded = isRewarded;
    showingUnit = unit;
    closeAt = -1;
    // TakeDown gives the focus back; the two calls have to stay paired.
    Application::SetFocusHeldElsewhere(true);
    ad->onClose = [this] { PressClose(); };
    ad->onClick = [this] { PressAd(); };
    ad->onCountdownEnd = [this] {
        // The reward hangs on the countdown, not on the close: closing early clears this callback
        // and no reward is queued, while closing after the end cannot take it back.
        if (showingRewarded && Reports()) {
            std::string u = showingUnit;
            Later(0, [this, u] { notifications.rewardedReceivedReward.Invoke(u, AdReward{"Revive", 1}); });
        }
        // Only notes the time; Update does the closing. With the default settings a rewarded ad
        // closes 8 + 0.5 = 8.5 s after it opened, give or take a frame.
        if (config.autoClose) closeAt = Now() + config.autoCloseDelay;
    };
    // Queued as the ad opens, so it goes out ahead of any click, reward or hidden notification.
    if (isRewarded) Later(0, [this, unit] { notifications.rewardedDisplayed.Invoke(unit); });
}

void LocalAdNetwork::PressAd() {
    // There is no click notification for interstitials, so a press on one goes unreported.
    if (!showing || !showingRewarded) return;
    std::string u = showingUnit;
    Later(0, [this, u] { notifications.rewardedClicked.Invoke(u); });
}

void LocalAdNetwork::PressClose() {
    if (!showing) return;
    bool wasRewarded = showingRewarded;
    std::string u = showingUnit;
    TakeDown();
    // In the no-callback mode the ad still leaves and the focus returns, but the game is not told.
    if (!Reports()) return;
    Later(0, [this, wasRewarded, u] {
        (wasRewarded ? notifications.rewardedHidden : notifications.interstitialHidden).Invoke(u);
    });
}

void LocalAdNetwork::TakeDown() {
    closeAt = -1;
    if (HouseAd* ad = showing.Get()) {
        // The callbacks capture a bare this; once emptied, they cannot call into the network from
        // an ad that is being removed.
        ad->onClose = nullptr;
        ad->onClick = nullptr;
        ad->onCountdownEnd = nullptr;
        engine::Object::Destroy(ad->gameObject());
        showing.Reset();
        Application::SetFocusHeldElsewhere(false);
    }
}

void LocalAdNetwork::Update() {
    // The tiny margin absorbs rounding in the summed frame times, so a fixed-step run does not
    // slip by a frame.
    if (showing && closeAt >= 0 && Now() + 1e-9 >= closeAt) PressClose();

    // Deliveries may queue more; those wait for a later frame.
    const double now = Now();
    const uint64_t frame = Frame();
    due.clear();
    // One pass splits the queue and preserves the order on both sides. If only the second of three
    // entries is due, it moves to due, the third slides from index 2 to 1, and keep ends at 2.
    size_t keep = 0;
    for (size_t i = 0; i < deliveries.size(); ++i) {
        Delivery& d = deliveries[i];
        if (d.frame < frame && now + 1e-9 >= d.due) {
            due.push_back(std::move(d));
        } else {
            // A std::function moved onto itself may come out empty (libc++ does so).
            if (keep != i) deliveries[keep] = std::move(d);
            ++keep;
        }
    }
    // Trimmed before any delivery runs: listeners may call Later, which grows deliveries, while
    // the loop below walks due alone.
    deliveries.resize(keep);
    for (Delivery& d : due) {
        // Caught per delivery, so a listener that throws does not cost the remaining deliveries
        // their turn.
        try {
            d.deliver();
        } catch (const std::exception& ex) {
            Log::Error("Ad network: a listener failed: {}", ex.what());
        }
    }
    due.clear();
}

}  // namespace sdk
