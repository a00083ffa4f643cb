// Front door to advertisements, used by the game rules and the retry form.
// Looks the framework's AdvertisementComponent up on every call; without one
// the queries answer false and the shows do nothing (callbacks are not called),
// except that desktop editor mode completes a rewarded show at once.
#pragma once

#include <functional>

namespace game {

class AdvertisementUtility {
public:
    static bool CanShowInterstitialAd();
    static void ShowInterstitialAd(std::function<void()> onAdClosed);
    static bool CanShowRewardAd();
    static void ShowRewardAd(std::function<void(bool)> onComplete);
};

}  // namespace game
