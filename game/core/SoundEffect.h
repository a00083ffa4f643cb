// The game's sound effects, one per thing the player should hear.
#pragma once

namespace game {

enum class SoundEffect {
    Scrape,        ///< the blade paring wood (a loop while a roll grows)
    Throw,         ///< a roll thrown: a whoosh
    WallSmash,     ///< a brick wall smashed: a low crash and bricks
    BlockSmash,    ///< a breakable block smashed: a wooden crack
    BrickClatter,  ///< one loose brick knocking on something
    CoinPick,      ///< a coin picked: a bright two-tone clink
    BonusBox,      ///< a coin bonus box opening
    ShovelBreak,   ///< the shovel breaking on a wall or block
    Revive,        ///< the shovel repaired
    LevelPassed,   ///< a short jingle
    UIClick,       ///< a button of a form
    Count
};

inline constexpr int kSoundEffectCount = static_cast<int>(SoundEffect::Count);

}  // namespace game
