// Ids of the game events; fixed numbers, handed out from 1 in this order.
#pragma once

namespace game {

struct GameEventID {
    static constexpr int OnFormOpened = 1;
    static constexpr int OnFormClosed = 2;
    static constexpr int OnPlayerTouchDown = 3;
    static constexpr int OnPlayerTouchUp = 4;
    static constexpr int OnRollStartGenerate = 5;
    static constexpr int OnRollGenerated = 6;
    static constexpr int OnShovelBroken = 7;
    static constexpr int OnShovelRepair = 8;
    static constexpr int OnShovelReachLevelEndPoint = 9;
    static constexpr int OnGameReady = 10;
    static constexpr int OnGameStarted = 11;
    static constexpr int OnPickCoin = 12;
    static constexpr int OnPickCoinFromBonusBox = 13;
    static constexpr int OnCoinCountUpdated = 14;
    static constexpr int OnScoreUpdated = 15;
    static constexpr int OnBlockBroken = 16;
    static constexpr int OnLevelPassed = 17;

    /// "OnGameReady" for 10; "" for ids that are not game events.
    static const char* Name(int id);
};

}  // namespace game
