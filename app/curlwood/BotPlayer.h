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
//  - near the end, pare on into the end stick, grow the end roll and throw it
//    so it rolls on into the bonus boxes;
//  - otherwise keep paring (progress only counts while paring) and throw a
//    roll once it has grown to a comfortable size.
// Everything here is plain arithmetic on the view, so the same view and the
// same history give the same answer on every run.
#pragma once

#include <array>
#include <limits>

namespace curlwood {

/// How a roll of one setting grows, as the roll generator builds it: after
/// `degree` degrees its inner radius is (V·d/360 + R)·d/360 and its
/// thickness T·d/360 clamped to [tMin, tMax].
struct RollGrowth {
    float radiusIncreasePerRound = 0.08f;
    float radiusIncreaseValueIncreasePerRound = 0.02f;
    float thicknessIncreasePerRound = 0.03f;
    float minThickness = 0.05f;
    float maxThickness = 0.3f;

    float OuterRadiusAt(float degree) const;
    /// Distance the shovel pares to grow a roll from `fromDegree` until its
    /// outer radius reaches `radius`: the roll rolls along the stick without
    /// slipping, so each degree costs its arc on the outer circumference.
    /// Infinity when that is more than `limit` (or never).
    float DistanceToRadius(float fromDegree, float radius,
                           float limit = std::numeric_limits<float>::infinity()) const;
};

enum class ObstacleKind { Wall, Block };

/// One volume ahead that breaks the shovel: a wall's check volume (breaks it
/// blade up or down) or a block on the stick (breaks it while paring).
struct Obstacle {
    ObstacleKind kind = ObstacleKind::Block;
    float nearZ = 0, farZ = 0;  ///< world z of its near and far faces
    bool breakable = false;     ///< a thrown roll can smash it
    float minRadius = 0;        ///< smallest roll radius that smashes it
    float minVelocity = 0;      ///< smallest roll speed that smashes it
};

/// What the bot sees this frame. Positions are world z along the level.
struct BotView {
    static constexpr int kMaxObstacles = 16;

    bool shovel = false;   ///< a current shovel exists
    bool canPare = false;  ///< it can pare (not broken, the run not over)
    bool broken = false;   ///< it is broken, waiting for a revive or a restart
    float z = 0;           ///< the pare point
    float moveSpeed = 5;   ///< units per second
    bool paring = false;   ///< the blade is down
    bool rollGrowing = false;
    bool rollIsEnd = false;          ///< the growing roll is the level's end roll
    float rollDegree = 0;            ///< degrees grown so far
    float rollRadius = 0;            ///< current outer radius
    RollGrowth growth;               ///< how the ordinary roll ahead grows
    float blockCheckRadius = 1.5f;   ///< the shovel's block sphere
    float wallCheckDistance = 0.3f;  ///< the shovel's wall ray
    /// Seconds the shovel still goes through walls and blocks (after a revive).
    float invincibleLeft = 0;

    /// Standing obstacles not yet passed, nearest first.
    std::array<Obstacle, kMaxObstacles> obstacles{};
    int obstacleCount = 0;

    bool endStickAhead = false;  ///< the end segment's stick is in sight
    float endStickNearZ = 0, endStickFarZ = 0;
    bool bonusBoxAhead = false;  ///< a bonus box that still pays out
    float bonusBoxZ = 0;

    /// Adds an obstacle, keeping the list nearest first; false when full.
    bool AddObstacle(const Obstacle& o);
};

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
    /// The end roll is thrown when the shovel is this far before the end
    /// stick's far end (0: pare it to the end, where it is thrown by itself).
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
    /// Forget what was learned (a new level).
    void Reset();

private:
    /// Start of the zone in which a block breaks a paring shovel.
    float BlockZoneStart(const BotView& view, const Obstacle& o) const;
    float BlockZoneEnd(const BotView& view, const Obstacle& o) const;

    float pressDelay_ = -1;  ///< < 0: not measured yet
    float sincePress_ = -1;  ///< seconds since the last press while no roll grows; < 0: not timing
};

}  // namespace curlwood
