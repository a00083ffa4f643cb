// A fingerprint of the game's state, to tell whether two runs ended the same:
// the level, score, coins and best score, the shovel's pose, and every live
// object's name, activity and pose in creation order (which a deterministic
// run repeats). Positions are kept to a thousandth of a unit, rotations and
// scales to a ten-thousandth, so the last bits of a float do not count and a
// real divergence does. The hash is FNV-1a (64 bits) of the canonical text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

class GameDigest {
public:
    /// The canonical text of the running engine's game state; objects under
    /// `skip` (a root: the tool that drove the run) are left out.
    static std::string Canonical(const engine::GameObject* skip = nullptr);
    static uint64_t Fnv1a64(std::string_view bytes);
    /// 16 hex digits of the hash of Canonical(skip).
    static std::string Hex(const engine::GameObject* skip = nullptr);
};

}  // namespace game
