// The ad-mediation service as the game sees it: a key, an initialisation,
// interstitial and rewarded advertisements by ad unit id, and the fourteen
// notifications the game listens to. Notifications always arrive on the main
// thread in a later frame, never inside the call that caused them.
//
// One service is current at a time (Instance()); the local ad network makes
// itself current while it lives. Listeners are added once and stay: callers
// that may die first hold their receiver weakly.
#pragma once

#include "engine/ui/TriggerEvent.h"

#include <string>

namespace sdk {

/// What the service says about itself once it is ready.
struct SdkConfiguration {
    std::string countryCode;
    bool testMode = false;
};

/// Why a load or a show failed.
struct AdError {
    int code = 0;
    std::string message;
};

/// What a rewarded advertisement grants.
struct AdReward {
    std::string label;
    int amount = 0;
};

/// The notifications; each carries the ad unit id it is about.
struct AdMediationNotifications {
    engine::CallbackList<const SdkConfiguration&> initialised;
    engine::CallbackList<const std::string&> bannerLoaded;
    engine::CallbackList<const std::string&, const AdError&> bannerLoadFailed;
    engine::CallbackList<const std::string&> interstitialLoaded;
    engine::CallbackList<const std::string&, const AdError&> interstitialLoadFailed;
    engine::CallbackList<const std::string&, const AdError&> interstitialFailedToDisplay;
    engine::CallbackList<const std::string&> interstitialHidden;
    engine::CallbackList<const std::string&> rewardedLoaded;
    engine::CallbackList<const std::string&, const AdError&> rewardedLoadFailed;
    engine::CallbackList<const std::string&, const AdError&> rewardedFailedToDisplay;
    engine::CallbackList<const std::string&> rewardedDisplayed;
    engine::CallbackList<const std::string&> rewardedClicked;
    engine::CallbackList<const std::string&> rewardedHidden;
    engine::CallbackList<const std::string&, const AdReward&> rewardedReceivedReward;
};

class AdMediation {
public:
    virtual ~AdMediation();

    /// The current service, or null when the program has none.
    static AdMediation* Instance();

    /// The account key; must come before Initialise. Never logged.
    virtual void SetSdkKey(const std::string& key) = 0;
    /// Sends `initialised` once the service can load.
    virtual void Initialise() = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    /// Shows the loaded interstitial; ends with `interstitialHidden` or `interstitialFailedToDisplay`.
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewarded(const std::string& adUnitId) = 0;
    /// True when a rewarded advertisement of that unit is loaded and can be shown now.
    virtual bool IsRewardedReady(const std::string& adUnitId) const = 0;
    /// Shows it: displayed, maybe clicked, maybe the reward, then hidden; or failed to display.
    virtual void ShowRewarded(const std::string& adUnitId) = 0;

    AdMediationNotifications& Notifications() { return notifications; }

protected:
    /// Makes this the current service (the last one made wins).
    void MakeCurrent();
    /// Stops being the current service, if it is.
    void ReleaseCurrent();

    AdMediationNotifications notifications;
};

}  // namespace sdk
