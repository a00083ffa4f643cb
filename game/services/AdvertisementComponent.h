// Owns the whole exchange with the ad-mediation service: starts it, keeps one
// interstitial and one rewarded advertisement loaded (a load 2 s after every
// failure and every use; a new trigger within those 2 s replaces the pending
// load), shows them on request behind the UI's touch block, hands the result
// to the caller only once the application has its focus back (+0.5 s), and
// rescues the game when the service never reports back (the watchdog).
//
// Every caller's callback runs exactly once per show, however the show ends
// (ShowRewardAd without a ready advertisement drops it: callers ask
// CanShowRewardAd first). All of it runs on the main thread: the service's
// notifications, the tween sequences of the delayed loads and the staged
// routines of the watchdog and the after-focus actions.
//
// Desktop editor mode (--editor-mode): there is no service to watch, so
// interstitials close at once and rewarded advertisements count as ready and
// watched.
#pragma once

#include "engine/core/Routine.h"
#include "framework/core/FrameworkComponent.h"
#include "tween/Tween.h"

#include <functional>
#include <string>

namespace sdk {
class AdMediation;
}

namespace game {

class AdvertisementComponent : public framework::FrameworkComponent {
public:
    static constexpr float kLoadRetryDelay = 2.0f;       ///< seconds of game time
    static constexpr float kCallbackDelay = 0.5f;        ///< seconds after the focus returns
    static constexpr float kRecoverDelay = 2.0f;         ///< watchdog limit, seconds
    static constexpr float kRecoverMaxFrameTime = 0.5f;  ///< most a frame adds to the watchdog
    static constexpr const char* kTooSlowMessage =
        "广告系统异常，尝试恢复. fail reason: 广告无法/太慢进入前台播放";
    static constexpr const char* kNoCallbackMessage =
        "广告系统异常，尝试恢复. fail reason: 广告系统没有执行相关回调";

    // Settings of the start-up scene; never logged.
    std::string key;
    std::string interstitialKey;
    std::string rewardAdKey;
    std::string bannerKey;  ///< no banner is ever shown

    bool CanShowInterstitialAd() const { return true; }
    /// Shows the interstitial; `onAdClosed` runs once when the show is over, however it ends.
    void TryShowInterstitial(std::function<void()> onAdClosed);
    bool CanShowRewardAd() const;
    /// Shows the rewarded advertisement; onComplete(true) when the reward was earned,
    /// onComplete(false) otherwise, once. Without a ready advertisement it is dropped.
    void ShowRewardAd(std::function<void(bool)> onComplete);

    void TryLoadInterstitialAd();
    void TryLoadRewardAd();
    /// Loads an interstitial now (nothing in the game needs it).
    void LoadInterstitial();

    void EnableBlockMask(bool isEnable);
    /// Runs `fun` once the application has the focus and `delay` more seconds have passed.
    void ExecuteAdvertisementCallback(std::function<void()> fun, float delay);
    void TryRecoverIfAdvertisementMiddlewareError(std::function<void()> recoverCallback);
    void StopTryRecoverAdvertisementError();

    /// True when the game runs in desktop editor mode (no service, ads pass at once).
    static bool DesktopEditorMode();

    // Notification handlers.
    void OnBannerAdLoaded();
    void OnBannerAdLoadFailed();
    void OnInterstitialLoaded();
    void OnInterstitialLoadFailed();
    void OnInterstitialAdFailedToDisplay();
    void OnInterstitialClose();
    void OnRewardedAdLoaded();
    void OnRewardedAdLoadFailed();
    void OnRewardedAdFailedToDisplay();
    void OnRewardedAdDisplayed();
    void OnRewardedAdClicked();
    void OnRewardedAdDismissed();
    void OnRewardedAdReceivedReward();

    bool WatchdogRunning() const { return static_cast<bool>(recoverAdErrorRoutine); }
    bool InterstitialLoadPending() const { return interstitialAdLoadSequence.IsActive(); }
    bool RewardAdLoadPending() const { return rewardAdLoadSequence.IsActive(); }

    void Start() override;
    // Lives as long as the application: disabling undoes nothing.
    void OnDisable() override {}

private:
    engine::Routine StartUp();
    engine::Routine RunAfterFocus(std::function<void()> fun, float delay);
    engine::Routine Watchdog(std::function<void()> recoverCallback);
    void Subscribe(sdk::AdMediation& service);
    void EndRewardedShow(bool rewarded);

    tween::Sequence rewardAdLoadSequence;
    tween::Sequence interstitialAdLoadSequence;
    std::function<void()> onInterstitialClosed;
    std::function<void(bool)> onRewardAdPlayComplete;
    engine::RoutineHandle recoverAdErrorRoutine;
};

}  // namespace game
