// Names of the events the game reports. "Pay" serves both purchase kinds.
#pragma once

namespace game {

// Gives the reporting code one shared spelling for its event names. The constants are plain C
// strings, so compare their text and not their pointers.
struct ReportEvents {
    static constexpr const char* SignIn = "SignIn";
    static constexpr const char* Login = "Login";
    static constexpr const char* Victory = "Victory";
    static constexpr const char* Fail = "Fail";
    // Interstitial events carry the "Web" prefix and rewarded ones "Video", so a constant's name
    // does not tell the text: PlayInterstitialAd is "WebAdShow", while PlayRewardAd is
    // "VideoAdPlay".
    static constexpr const char* PlayInterstitialAd = "WebAdShow";
    static constexpr const char* CloseInterstitialAd = "WebAdClose";
    static constexpr const char* ShowRewardAd = "VideoAdShow";
    static constexpr const char* ClickRewardAd = "VideoAdClick";
    static constexpr const char* PlayRewardAd = "VideoAdPlay";
    static constexpr const char* CloseRewardAd = "VideoAdClose";
    static constexpr const char* InAppPurchaseRemoveAD = "Pay";
    static constexpr const char* InAppPurchaseCoin = "Pay";
    static constexpr const char* PurchaseGoods = "BuySkin";
};

}  // namespace game
