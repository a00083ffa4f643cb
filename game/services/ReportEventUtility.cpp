/*
 * Each report looks the component up again through Framework::ReportEvent() and calls the matching
 * method on it with the arguments unchanged. Nothing is cached or queued here, so a report made
 * while there is no component is dropped rather than sent later. Two lookup helpers decide how
 * such a loss shows: the launch and level reports go through the one that logs, the advertisement
 * and purchase reports through the silent one.
 */
#include "game/services/ReportEventUtility.h"

#include "engine/core/Log.h"
#include "game/core/Framework.h"
#include "game/services/ReportEventComponent.h"

namespace game {

namespace {
// May return null, so callers test the result before use. Asking again on each call means a
// component that appears or goes away later is noticed without any reset here.
ReportEventComponent* Component() {
    return Framework::ReportEvent();
}

// Logs once per call, not once per run: three level reports without a component give three error
// lines. The null is still returned, so the caller's own test skips the report.
ReportEventComponent* ComponentOrComplain() {
    ReportEventComponent* c = Component();
    if (!c) engine::Log::Error("{}", ReportEventUtility::kMissingMessage);
    return c;
}
}  // namespace

void ReportEventUtility::ReportGameLaunchEvent() {
    if (auto* c = ComponentOrComplain()) c->ReportGameLaunch();
}

void ReportEventUtility::ReportLevelVictory(int level) {
    if (auto* c = ComponentOrComplain()) c->ReportLevelVictory(level);
}

void ReportEventUtility::ReportLevelFailure(int level) {
    if (auto* c = ComponentOrComplain()) c->ReportLevelFailure(level);
}

void ReportEventUtility::ReportPlayInterstitialAd() {
    if (auto* c = Component()) c->ReportInterstitialAdPlay();
}

void ReportEventUtility::ReportCloseInterstitialAd() {
    if (auto* c = Component()) c->ReportInterstitialAdClose();
}

void ReportEventUtility::ReportRewardAdShow(const std::string& location, const std::string& name) {
    if (auto* c = Component()) c->ReportRewardAdShow(location, name);
}

void ReportEventUtility::ReportRewardAdClick(const std::string& location, const std::string& name) {
    if (auto* c = Component()) c->ReportRewardAdClick(location, name);
}

void ReportEventUtility::ReportRewardAdPlay(const std::string& location, const std::string& name) {
    if (auto* c = Component()) c->ReportRewardAdPlay(location, name);
}

void ReportEventUtility::ReportRewardAdClose(const std::string& location, const std::string& name) {
    if (auto* c = Component()) c->ReportRewardAdClose(location, name);
}

void ReportEventUtility::ReportInAppPurchaseCoin(const std::string& productName,
                                                 const std::string& rewardItemName, float price) {
    if (auto* c = Component()) c->ReportInAppPurchaseCoin(productName, rewardItemName, price);
}

void ReportEventUtility::ReportRemoveAdIAPSuccess() {
    if (auto* c = Component()) c->ReportRemoveAdIAPSuccess();
}

void ReportEventUtility::ReportGoodsPurchase(const std::string& goodsId, int costCoin) {
    if (auto* c = Component()) c->ReportGoodsPurchase(goodsId, costCoin);
}

}  // namespace game
