/*
 * Hands its update on to the replay player when one is set.
 */
#include "game/replay/ReplayDriver.h"

#include "game/replay/ReplayPlayer.h"

namespace game {

void ReplayDriver::Update() {
    if (player) player->FeedPointers();
}

}  // namespace game
