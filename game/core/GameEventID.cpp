/*
 * Turns an event id into its printable name by indexing a fixed table, whose order must match the
 * id constants.
 */
#include "game/core/GameEventID.h"

namespace game {

const char* GameEventID::Name(int id) {
    // The empty entry at index 0 lets an id serve directly as the index, so names[10] is
    // "OnGameReady".
    static const char* const names[] = {"",
                                        "OnFormOpened",
                                        "OnFormClosed",
                                        "OnPlayerTouchDown",
                                        "OnPlayerTouchUp",
                                        "OnRollStartGenerate",
                                        "OnRollGenerated",
                                        "OnShovelBroken",
                                        "OnShovelRepair",
                                        "OnShovelReachLevelEndPoint",
                                        "OnGameReady",
                                        "OnGameStarted",
                                        "OnPickCoin",
                                        "OnPickCoinFromBonusBox",
                                        "OnCoinCountUpdated",
                                        "OnScoreUpdated",
                                        "OnBlockBroken",
                                        "OnLevelPassed"};
    // Ids such as 0, -1 or 18 get "" instead of reading outside the table. The bound 17 must grow
    // with the table, or a new name is never returned.
    return id >= 1 && id <= 17 ? names[id] : "";
}

}  // namespace game
