// The autoplay bot's judgement: see BotPlayer.h.
#include "app/curlwood/BotPlayer.h"

#include <algorithm>
#include <limits>

namespace curlwood {

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// Frames between the bot's touch and the game acting on it (touch, then the
/// queued touch event).
constexpr float kReactionFrames = 2.0f;
}  // namespace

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

    // The end roll: grow it as long as the stick lasts (the nearest throw to
    // the boxes, so the soonest pass), but throw it before a box the shovel
    // would otherwise reach first.
    if (view.rollGrowing && view.rollIsEnd) {
        float throwAt = kInfinity;
        if (view.endStickAhead) throwAt = view.endStickFarZ - tuning.endThrowBeforeStickEnd;
        if (view.bonusBoxAhead) throwAt = std::min(throwAt, view.bonusBoxZ - tuning.wallThrowLead);
        if (z >= throwAt) return decide(false, BotReason::EndThrow);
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
        // Beyond the distance left the answer is the same: commit now.
        float target = o.minRadius * tuning.wallRadiusFactor + tuning.wallRadiusExtra;
        float need = view.growth.DistanceToRadius(target, throwZ - z) + pressLead;
        // A block before the wall that leaves too little room behind it for a
        // fresh roll: the wall's roll is the one thrown at that block, and
        // rolls on through it (smashing it, or through a nail) to the wall.
        float readyBy = throwZ;
        for (int k = 0; k < view.obstacleCount; ++k) {
            const Obstacle& b = view.obstacles[static_cast<size_t>(k)];
            if (b.kind != ObstacleKind::Block) continue;
            float start = BlockZoneStart(view, b);
            if (start > z && start < readyBy && BlockZoneEnd(view, b) + need > throwZ) readyBy = start;
        }
        if (z + need + tuning.wallSlack >= readyBy) {
            // A block before the wall was dealt with above; a roll started
            // just before it would only be thrown at it.
            if (!fingerDown && blockTooClose && nextBlockZone < readyBy)
                return decide(false, BotReason::BlockSoon);
            return decide(true, BotReason::WallGrow);
        }
        break;
    }

    // Just before the end stick: carry the blade into it, where the end roll begins.
    if (view.endStickAhead && z < view.endStickNearZ && z >= view.endStickNearZ - tuning.endRunIn) {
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
