// A local ad network that behaves like a real mediation service, failures
// included, without any network. Loads complete after a short delay; a show
// puts the house ad on screen and takes the focus from the game while it is
// up, as a phone does; notifications go out in a later frame, never inside
// the call. The fault mode (curlwood --ads MODE) makes it fail on demand.
//
// Time is the engine's unscaled time, so fixed-step runs and tests see the
// same schedule every time. Headless runs close the ad by themselves once
// its countdown has ended (autoClose).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/ads/AdFaultMode.h"
#include "sdk/ads/AdMediation.h"
#include "sdk/ads/HouseAd.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sdk {

struct LocalAdNetworkConfig {
    AdFaultMode mode = AdFaultMode::Ok;
    float initialiseDelay = 0.3f;        ///< seconds from Initialise to `initialised`
    float loadDelay = 0.8f;              ///< seconds a load takes
    float slowLoadDelay = 6.0f;          ///< seconds a load takes in the slow mode
    float interstitialCountdown = 5.0f;  ///< seconds before the interstitial can be closed
    float rewardedCountdown = 8.0f;      ///< seconds of watching that earn the reward
    bool autoClose = false;              ///< close the ad by itself after its countdown
    float autoCloseDelay = 0.5f;         ///< seconds after the countdown before closing
};

class LocalAdNetwork : public engine::Behaviour, public AdMediation {
public:
    /// Error codes the network reports.
    static constexpr int kNotInitialised = -1;
    static constexpr int kNoFill = 204;
    static constexpr int kNotReady = -24;
    static constexpr int kDisplayFailed = -23;
    static constexpr int kAnotherAdShowing = -25;

    /// Makes the network on a new object that survives scene changes.
    static LocalAdNetwork* Create(const LocalAdNetworkConfig& config);

    void Configure(const LocalAdNetworkConfig& c) { config = c; }
    const LocalAdNetworkConfig& Config() const { return config; }

    void SetSdkKey(const std::string& key) override;
    void Initialise() override;
    void LoadInterstitial(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewarded(const std::string& adUnitId) override;
    bool IsRewardedReady(const std::string& adUnitId) const override;
    void ShowRewarded(const std::string& adUnitId) override;

    bool IsInitialised() const { return initialised; }
    bool IsInterstitialReady(const std::string& adUnitId) const;
    /// The ad on screen, or null.
    HouseAd* Showing() const { return showing.Get(); }
    /// Loads requested so far, per kind (tests and the log read them).
    int InterstitialLoadRequests() const { return interstitialLoads; }
    int RewardedLoadRequests() const { return rewardedLoads; }

    /// The player presses the ad's close button / the ad itself.
    void PressClose();
    void PressAd();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class UnitState { Empty, Loading, Loaded };
    struct Delivery {
        double due;      ///< unscaled time
        uint64_t frame;  ///< queued in this frame: delivered in a later one
        std::function<void()> deliver;
    };

    void Later(float seconds, std::function<void()> deliver);
    void Load(bool rewarded, const std::string& adUnitId);
    void Show(bool rewarded, const std::string& adUnitId);
    void PutOnScreen(bool rewarded, const std::string& adUnitId);
    void TakeDown();
    float CurrentLoadDelay() const;
    bool Reports() const { return config.mode != AdFaultMode::NoCallback; }

    LocalAdNetworkConfig config;
    std::string sdkKey;
    bool initialising = false;
    bool initialised = false;
    std::unordered_map<std::string, UnitState> interstitials;
    std::unordered_map<std::string, UnitState> rewarded;
    int interstitialLoads = 0;
    int rewardedLoads = 0;

    engine::Ref<HouseAd> showing;
    bool showingRewarded = false;
    std::string showingUnit;
    bool showRequested = false;  ///< between a show call and the ad on screen
    double closeAt = -1;         ///< auto close time, unscaled; < 0 none

    std::vector<Delivery> deliveries;
    std::vector<Delivery> due;  ///< reused while delivering
};

}  // namespace sdk
