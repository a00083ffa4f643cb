// The front door of the game's screen effects: what breaks, what is picked
// and what opens asks here for its payoff on screen (a shake, a flash, coins
// flying to the counter). It looks the effects component up on every call
// and does nothing without one (--no-effects, most tests).
//
// Effects only draw: they read the game and never write it, draw their
// randomness from a stream of their own, and create no scene objects, so a
// run plays out the same with them or without them.
//
// Every subsystem may ask, so the declaration lives with the base; the
// definition lives in game/ui/, beside the component.
#pragma once

#include "engine/core/Math.h"

namespace game {

class EffectsUtility {
public:
    /// A wall or block broke at `position`; `size` is how many pieces flew.
    static void Smash(engine::Vector3 position, int size);
    /// A coin lying on the level was picked at `position`.
    static void CoinPicked(engine::Vector3 position);
    /// A roll opened a bonus box at `position` holding `coinCount` coins.
    static void BonusBoxOpened(engine::Vector3 position, int coinCount);
    /// Coins on their way to the counter (their value not yet shown there).
    static int CoinsInFlight();
};

}  // namespace game
