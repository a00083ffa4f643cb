// The autoplay bot's eyes: reads the scene ahead of the current shovel into a
// BotView, the way a player reads the screen. It looks only at what is there
// to see: the colliders of walls, blocks, bonus boxes and sticks within sight
// (one sphere query on their layers), the components on them (break
// thresholds, whether a box still pays out, which roll a stick makes) and the
// shovel's own parts (whether it can pare, the roll under its blade). It
// never reads the rules' bookkeeping.
#pragma once

#include "app/curlwood/BotPlayer.h"

#include <array>

namespace engine {
class Collider;
}
namespace game {
class ShovelEntity;
}

namespace curlwood {

class BotSensor {
public:
    /// How far ahead of the shovel the bot looks, world units.
    float sightAhead = 60.0f;

    /// Fills `view` for this frame around `shovel` (the game's current one);
    /// view.shovel is false without one.
    void Read(const game::ShovelEntity* shovel, BotView& view);

private:
    /// Results of one query; the largest stretch in sight holds far fewer.
    std::array<engine::Collider*, 192> found_{};
};

}  // namespace curlwood
