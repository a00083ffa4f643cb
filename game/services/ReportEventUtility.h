// Front door to reporting: forwards each report to the framework's
// ReportEventComponent. Without one, the launch and level reports log
// "reportEventComponent == null" and the others do nothing.
#pragma once

#include <string>

namespace game {

class ReportEventUtility {
public:
    static constexpr const char* kMissingMessage = "reportEventComponent == null";

    static void ReportGameLaunchEvent();
    static void ReportLevelVictory(int level);
    static void ReportLevelFailure(int level);
    static void ReportPlayInterstitialAd();
    static void ReportCloseInterstitialAd();
    static void ReportRewardAdShow(const std::string& rewardAdLocation, const std::string& rewardName);
    static void ReportRewardAdClick(const std::string& rewardAdLocation, const std::string& rewardName);
    static void ReportRewardAdPlay(const std::string& rewardAdLocation, const std::string& rewardName);
    static void ReportRewardAdClose(const std::string& rewardAdLocation, const std::string& rewardName);
    static void ReportInAppPurchaseCoin(const std::string& productName, const std::string& rewardItemName,
                                        float price);
    static void ReportRemoveAdIAPSuccess();
    static void ReportGoodsPurchase(const std::string& goodsId, int costCoin);
};

}  // namespace game
