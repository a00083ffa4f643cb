// What the autoplay bot sees in one frame: the shovel, the roll under its
// blade, and what stands ahead (walls, blocks, the end stick, bonus boxes).
// BotSensor fills it from the scene; BotPlayer decides on it.
#pragma once

#include "app/curlwood/RollGrowth.h"

#include <array>

namespace curlwood {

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

}  // namespace curlwood
