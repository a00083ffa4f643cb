/*
 * Forwards advertisement requests to the component that Framework::Advertisement() returns at that
 * moment, so no pointer is kept between calls.
 */
#include "game/services/AdvertisementUtility.h"

#include "game/core/Framework.h"
#include "game/services/AdvertisementComponent.h"

namespace game {

bool AdvertisementUtility::CanShowInterstitialAd() {
    AdvertisementComponent* c = Framework::Advertisement();
    return c && c->CanShowInterstitialAd();
}

void AdvertisementUtility::ShowInterstitialAd(std::function<void()> onAdClosed) {
    if (AdvertisementComponent* c = Framework::Advertisement()) c->TryShowInterstitial(std::move(onAdClosed));
}

bool AdvertisementUtility::CanShowRewardAd() {
    AdvertisementComponent* c = Framework::Advertisement();
    return c && c->CanShowRewardAd();
}

void AdvertisementUtility::ShowRewardAd(std::function<void(bool)> onComplete) {
    // Tested before the lookup, so editor mode completes a rewarded show even without a component.
    // The interstitial path leaves that test to the component and needs one.
    if (AdvertisementComponent::DesktopEditorMode()) {
        if (onComplete) onComplete(true);
        return;
    }
    if (AdvertisementComponent* c = Framework::Advertisement()) c->ShowRewardAd(std::move(onComplete));
}

}  // namespace game
