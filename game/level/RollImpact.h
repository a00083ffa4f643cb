// The judgement a breakable element passes on a collider entering its check
// volume: not a thrown normal roll (ignored), a roll too small or too slow
// (sent back along the level), or a roll that breaks the element.
#pragma once

namespace engine {
class Collider;
}

namespace game {

class RollImpact {
public:
    enum class Verdict { Ignore, Bounce, Break };

    /// Ignore unless `other` is a normal roll's collider whose parent carries a Roll with a
    /// body; Break when the roll's speed and radius both reach the minimums (equal breaks);
    /// otherwise Bounce, and a forward (+z) velocity of the collider's body is turned back.
    static Verdict Judge(engine::Collider* other, float breakableRollMinRadius,
                         float breakableRollMinVelocity);
};

}  // namespace game
