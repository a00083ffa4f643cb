// Where a rewarded advertisement was offered, for the reward reports. Nothing
// in this game offers coins or tripled rewards yet; the names are kept so
// the reports speak the same language when something does.
#pragma once

namespace game {

struct RewardAdLocation {
    static constexpr const char* GetCoinByWatchAD = "GoldReward";
    static constexpr const char* TripleCoinCollect = "TripleReward";
    static constexpr const char* ReviveByWatchAD = "Revive";
};

}  // namespace game
