// The autoplay bot's judgement: see BotPlayer.h.
#include "app/curlwood/BotPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace curlwood {

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// Integration step of the growth model; finer changes nothing a bot can use.
constexpr float kStepDegrees = 2.0f;
/// No roll the game grows comes near this (a hundred turns).
constexpr float kMaxDegrees = 36000.0f;
/// Frames between the bot's touch and the game acting on it (touch, then the
/// queued touch event).
constexpr float kReactionFrames = 2.0f;
}  // namespace

float RollGrowth::OuterRadiusAt(float degree) const {
    float rounds = degree / 360.0f;
    float inner = (rounds * radiusIncreaseValueIncreasePerRound + radiusIncreasePerRound) * rounds;
    float thickness = std::clamp(rounds * thicknessIncreasePerRound, minThickness, maxThickness);
    return inner + thickness;
}

float RollGrowth::DistanceToRadius(float fromDegree, float radius, float limit) const {
    float degree = std::max(fromDegree, 0.0f);
    float distance = 0;
    while (OuterRadiusAt(degree) < radius) {
        // A setting that never grows that far, or not within the limit.
        if (degree >= kMaxDegrees || distance > limit) return kInfinity;
        float mid = OuterRadiusAt(degree + kStepDegrees * 0.5f);
        distance += kStepDegrees / 360.0f * kTwoPi * mid;
        degree += kStepDegrees;
    }
    return distance;
}

bool BotView::AddObstacle(const Obstacle& o) {
    if (obstacleCount >= kMaxObstacles) return false;
    int i = obstacleCount++;
    // Nearest first; equal distances keep their arrival order.
    while (i > 0 && obstacles[static_cast<size_t>(i - 1)].nearZ > o.nearZ) {
        obstacles[static_cast<size_t>(i)] = obstacles[static_cast<size_t>(i - 1)];
        --i;
    }
    obstacles[static_cast<size_t>(i)] = o;
    return true;
}

const char* BotReasonName(BotReason reason) {
    switch (reason) {
        case BotReason::NoShovel:
            return "no-shovel";
        case BotReason::Pare:
            return "pare";
        case BotReason::RollFull:
            return "roll-full";
        case BotReason::Block:
            return "block";
        case BotReason::BlockSoon:
            return "block-soon";
        case BotReason::WallGrow:
            return "wall-grow";
        case BotReason::WallThrow:
            return "wall-throw";
        case BotReason::EndStick:
            return "end-stick";
        case BotReason::EndRoll:
            return "end-roll";
        case BotReason::EndThrow:
            return "end-throw";
    }
    return "?";
}

void BotPlayer::Reset() {
    pressDelay_ = -1;
    sincePress_ = -1;
}

float BotPlayer::BlockZoneStart(const BotView& view, const Obstacle& o) const {
    return o.nearZ - view.blockCheckRadius - tuning.blockMargin;
}

float BotPlayer::BlockZoneEnd(const BotView& view, const Obstacle& o) const {
    return o.farZ + view.blockCheckRadius + tuning.blockMargin;
}

BotDecision BotPlayer::Decide(const BotView& view, float dt, bool fingerDown) {
    // The press delay is measured from the bot's press to the first roll.
    if (sincePress_ >= 0) {
        if (!fingerDown) {
            sincePress_ = -1;
        } else if (view.rollGrowing) {
            pressDelay_ = std::min(sincePress_, 1.0f);
            sincePress_ = -1;
        } else {
            sincePress_ += dt;
        }
    }
    auto decide = [&](bool down, BotReason reason) {
        if (down && !fingerDown) sincePress_ = 0;
        return BotDecision{down, reason};
    };
    if (!view.shovel || !view.canPare) return decide(false, BotReason::NoShovel);

    const float z = view.z;
    const float delay = (pressDelay_ >= 0 ? pressDelay_ : tuning.pressDelay) + kReactionFrames * dt;
    const float pressLead = view.moveSpeed * delay;
    // After a revive the shovel goes through what it passes before its
    // invincibility runs out (with a margin for the last frames).
    const float safeUntil = view.invincibleLeft > 0 ? z + (view.invincibleLeft - 0.2f) * view.moveSpeed : z;

    // Blocks: blade up within reach of one; note where the next one begins.
    float nextBlockZone = kInfinity;
    for (int i = 0; i < view.obstacleCount; ++i) {
        const Obstacle& o = view.obstacles[static_cast<size_t>(i)];
        if (o.kind != ObstacleKind::Block) continue;
        float start = BlockZoneStart(view, o), end = BlockZoneEnd(view, o);
        if (end < safeUntil) continue;
        if (z >= start && z <= end) return decide(false, BotReason::Block);
        if (start > z) nextBlockZone = std::min(nextBlockZone, start);
    }
    const bool blockTooClose = nextBlockZone - z < pressLead + tuning.minRunBeforeBlock;

    // The end roll: grow it, throw it at the boxes.
    if (view.rollGrowing && view.rollIsEnd) {
        if (tuning.endThrowBeforeStickEnd > 0 && view.endStickAhead &&
            z >= view.endStickFarZ - tuning.endThrowBeforeStickEnd)
            return decide(false, BotReason::EndThrow);
        return decide(true, BotReason::EndRoll);
    }

    // The next standing wall.
    for (int i = 0; i < view.obstacleCount; ++i) {
        const Obstacle& o = view.obstacles[static_cast<size_t>(i)];
        if (o.kind != ObstacleKind::Wall) continue;
        if (o.farZ + tuning.blockMargin < safeUntil) continue;
        float throwZ = o.nearZ - tuning.wallThrowLead;
        if (z >= throwZ) return decide(false, BotReason::WallThrow);
        // Committed from where a fresh roll would just grow big enough: a
        // roll growing then is kept (it is only bigger), none is started.
        float target = o.minRadius * tuning.wallRadiusFactor + tuning.wallRadiusExtra;
        // Beyond the distance left the answer is the same: commit now.
        float need = view.growth.DistanceToRadius(0, target, throwZ - z) + pressLead;
        if (z + need + tuning.wallSlack >= throwZ) {
            // A block before the wall was dealt with above; a roll started
            // just before it would only be thrown at it.
            if (!fingerDown && blockTooClose && nextBlockZone < throwZ)
                return decide(false, BotReason::BlockSoon);
            return decide(true, BotReason::WallGrow);
        }
        break;
    }

    // The end stick in sight: carry the blade into it, where the end roll begins.
    if (view.endStickAhead && z < view.endStickNearZ) {
        if (!fingerDown && blockTooClose && nextBlockZone < view.endStickNearZ)
            return decide(false, BotReason::BlockSoon);
        return decide(true, BotReason::EndStick);
    }

    // Free play: pare on, throw a roll once it is big.
    if (view.rollGrowing && view.rollRadius >= tuning.maxRollRadius)
        return decide(false, BotReason::RollFull);
    if (fingerDown || view.rollGrowing) return decide(true, BotReason::Pare);
    if (blockTooClose) return decide(false, BotReason::BlockSoon);
    return decide(true, BotReason::Pare);
}

}  // namespace curlwood
