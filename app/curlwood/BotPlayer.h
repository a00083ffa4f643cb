// The autoplay bot's judgement, apart from the scene: given what a player
// sees ahead of the shovel (BotView, filled by BotSensor), whether the finger
// should be down or up this frame, and why.
//
// The rules, in the order they win:
//  - never pare within reach of a block on the stick: lift before its zone,
//    press again once past it (or once a thrown roll has smashed it);
//  - a standing wall must be smashed: from far enough ahead, grow one roll
//    big enough for its radius threshold and throw it a few units before the
//    wall, so it arrives fast;
//  - near the end, pare on into the end stick, grow the end roll as long as
//    the stick lasts and throw it, so it rolls on into the bonus boxes;
//  - otherwise keep paring (progress only counts while paring) and throw a
//    roll once it has grown to a comfortable size.
// Everything here is plain arithmetic on the view, so the same view and the
// same history give the same answer on every run.
#pragma once

#include "app/curlwood/BotView.h"

namespace curlwood {

enum class BotReason {
    NoShovel,   ///< nothing to play
    Pare,       ///< free play: paring on
    RollFull,   ///< free play: the roll is big enough, throw it
    Block,      ///< within reach of a block: blade up
    BlockSoon,  ///< a block is too close to start a roll worth having
    WallGrow,   ///< growing the roll for the next wall
    WallThrow,  ///< throwing it at the wall
    EndStick,   ///< paring on into the end stick
    EndRoll,    ///< growing the end roll
    EndThrow,   ///< throwing the end roll at the bonus boxes
};

const char* BotReasonName(BotReason reason);

struct BotDecision {
    bool down = false;
    BotReason reason = BotReason::NoShovel;
};

/// Distances in world units unless named otherwise.
struct BotTuning {
    /// Kept between the shovel's block sphere and a block, for the frames a
    /// lift takes to reach the blade.
    float blockMargin = 0.5f;
    /// A roll is not started when a block's zone begins sooner than this
    /// (after the press delay): it would be thrown before it is worth anything.
    float minRunBeforeBlock = 0.6f;
    /// How far before a wall's near face the wall roll is thrown.
    float wallThrowLead = 3.0f;
    /// The wall roll is grown to the wall's radius times this, plus wallRadiusExtra.
    float wallRadiusFactor = 1.1f;
    float wallRadiusExtra = 0.05f;
    /// The wall roll is started this much before the latest start that still works.
    float wallSlack = 3.0f;
    /// Free play throws a roll at this outer radius.
    float maxRollRadius = 1.6f;
    /// Over this last stretch before the end stick the roll is not thrown,
    /// so the blade is down when it gets there.
    float endRunIn = 5.0f;
    /// The end roll is thrown when the shovel is this far before the end
    /// stick's far end (0: pare it to the end, where it would be thrown by
    /// itself), or wallThrowLead before a bonus box, whichever comes first.
    float endThrowBeforeStickEnd = 0.0f;
    /// Seconds from a press to the first cut, until one is measured.
    float pressDelay = 0.15f;
};

class BotPlayer {
public:
    BotTuning tuning;

    /// The finger for this frame. `dt` is the frame's game time; `fingerDown`
    /// is what the bot last pressed (the game may not have seen it yet).
    BotDecision Decide(const BotView& view, float dt, bool fingerDown);
    /// Seconds from a press to the first cut, as last measured.
    float PressDelay() const { return pressDelay_; }

private:
    /// Start of the zone in which a block breaks a paring shovel.
    float BlockZoneStart(const BotView& view, const Obstacle& o) const;
    float BlockZoneEnd(const BotView& view, const Obstacle& o) const;

    float pressDelay_ = -1;  ///< < 0: not measured yet
    float sincePress_ = -1;  ///< seconds since the last press while no roll grows; < 0: not timing
};

}  // namespace curlwood
