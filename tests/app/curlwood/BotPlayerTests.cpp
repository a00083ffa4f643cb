// The autoplay bot's judgement on hand-made views: blocks passed blade up,
// a roll grown and thrown for a wall, the end roll, free play, the press
// delay it learns.
#include "app/curlwood/BotPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using curlwood::BotDecision;
using curlwood::BotPlayer;
using curlwood::BotReason;
using curlwood::BotView;
using curlwood::Obstacle;
using curlwood::ObstacleKind;
using curlwood::RollGrowth;

namespace {

constexpr float kDt = 1.0f / 60.0f;

/// The shipped wood roll (Roll_Wood.asset).
RollGrowth WoodGrowth() {
    // These numbers set how much stick a roll needs to reach a radius. WallCommitZ follows a
    // change here by itself, but cases pinned to a fixed z, such as 44.1 with a wall at 60, do
    // not.
    RollGrowth g;
    g.radiusIncreasePerRound = 0.08f;
    g.radiusIncreaseValueIncreasePerRound = 0.02f;
    g.thicknessIncreasePerRound = 0.03f;
    g.minThickness = 0.05f;
    g.maxThickness = 0.3f;
    return g;
}

// A shovel on open stick at 5 units per second, with no roll and no obstacle. The block sphere is
// not set here, so zones such as 18 to 23 rest on the view's own default of 1.5.
BotView At(float z) {
    BotView v;
    v.shovel = true;
    v.canPare = true;
    v.z = z;
    v.moveSpeed = 5;
    v.growth = WoodGrowth();
    return v;
}

void Grow(BotView& v, float radius, bool endRoll = false) {
    v.paring = true;
    v.rollGrowing = true;
    v.rollIsEnd = endRoll;
    v.rollRadius = radius;
}

Obstacle Block(float nearZ, float farZ) {
    Obstacle o;
    o.kind = ObstacleKind::Block;
    o.nearZ = nearZ;
    o.farZ = farZ;
    return o;
}

Obstacle Wall(float nearZ, float minRadius = 0.9f) {
    Obstacle o;
    o.kind = ObstacleKind::Wall;
    o.nearZ = nearZ;
    o.farZ = nearZ + 1;
    o.breakable = true;
    o.minRadius = minRadius;
    o.minVelocity = 4;
    return o;
}

/// Where a fresh roll for a 0.9 wall at z = 50 must be started at the latest
/// (thrown 3 before it, grown to 0.9 × 1.1 + 0.05, started 3 early).
float WallCommitZ(const BotPlayer& p) {
    float target = 0.9f * p.tuning.wallRadiusFactor + p.tuning.wallRadiusExtra;
    // The stick that passes between the decision to press and the cut. It uses the tuned delay, so
    // it holds for a player that has not measured its own yet. A delay of 0.2 s would give 5 ×
    // (0.2 + 0.033), about 1.17 units.
    float pressLead = 5 * (p.tuning.pressDelay + 2 * kDt);
    // Apart from the 50, no term depends on where the wall stands, so a wall at 60 has its commit
    // point exactly 10 further on. One case below counts on that.
    return 50 - p.tuning.wallThrowLead - WoodGrowth().DistanceToRadius(target) - pressLead -
           p.tuning.wallSlack;
}

// The view is built from the very player that will judge it, because the commit point comes from
// that player's tuning. fingerDown is the state before the decision; down and reason are what the
// decision must give.
struct Case {
    std::string name;
    std::function<BotView(const BotPlayer&)> view;
    bool fingerDown;
    bool down;
    BotReason reason;
};

TEST(BotPlayer, DecidesFromWhatIsAhead) {
    // A block whose near face is at 20 and far face at 21: with the 1.5
    // block sphere and 0.5 margin the blade must be up from 18 to 23.
    const std::vector<Case> cases = {
        {"no shovel", [](const BotPlayer&) { return BotView{}; }, false, false, BotReason::NoShovel},
        {"a broken shovel cannot pare",
         [](const BotPlayer&) {
             BotView v = At(0);
             v.canPare = false;
             return v;
         },
         true, false, BotReason::NoShovel},
        {"open stick: press", [](const BotPlayer&) { return At(0); }, false, true, BotReason::Pare},
        {"open stick: keep paring",
         [](const BotPlayer&) {
             BotView v = At(0);
             Grow(v, 0.8f);
             return v;
         },
         true, true, BotReason::Pare},
        {"a big roll is thrown",
         [](const BotPlayer&) {
             // With nothing ahead a roll of 0.8 is kept and one of 1.6 thrown, so the limit of
             // free play lies between them. The wall cases reuse 1.6 to tell free play from a roll
             // kept for the wall.
             BotView v = At(0);
             Grow(v, 1.6f);
             return v;
         },
         true, false, BotReason::RollFull},

        {"block: lift at its zone",
         [](const BotPlayer&) {
             BotView v = At(18.01f);
             Grow(v, 0.8f);
             v.AddObstacle(Block(20, 21));
             return v;
         },
         true, false, BotReason::Block},
        {"block: still up over it",
         [](const BotPlayer&) {
             // The far face at 21 is behind the blade, but 21 + 1.5 + 0.5 = 23 is not, so a press
             // here would still come down within the block's reach.
             BotView v = At(22.9f);
             v.AddObstacle(Block(20, 21));
             return v;
         },
         false, false, BotReason::Block},
        {"block: press again right after it",
         [](const BotPlayer&) {
             BotView v = At(23.1f);
             v.AddObstacle(Block(20, 21));
             return v;
         },
         false, true, BotReason::Pare},
        {"block: keep paring up to its zone",
         [](const BotPlayer&) {
             BotView v = At(17.9f);
             Grow(v, 0.8f);
             v.AddObstacle(Block(20, 21));
             return v;
         },
         true, true, BotReason::Pare},
        {"block: no new roll just before it",
         [](const BotPlayer&) {
             // A roll already growing may run on until 18, as the case before shows at 17.9, but
             // starting one needs room for the press delay and a shortest run. One unit is too
             // little; the three units of the next case are enough.
             BotView v = At(17.0f);
             v.AddObstacle(Block(20, 21));
             return v;
         },
         false, false, BotReason::BlockSoon},
        {"block: a new roll with room before it",
         [](const BotPlayer&) {
             BotView v = At(15.0f);
             v.AddObstacle(Block(20, 21));
             return v;
         },
         false, true, BotReason::Pare},
        {"block: the nearer of two counts",
         [](const BotPlayer&) {
             // The nearer block is added second. Its zone runs from 30 to 35 and holds 30.5, while
             // the other's starts at 38, so going by the order of adding would give a press.
             BotView v = At(30.5f);
             v.AddObstacle(Block(40, 41));
             v.AddObstacle(Block(32, 33));
             return v;
         },
         false, false, BotReason::Block},
        {"block: invincible long enough to go through",
         [](const BotPlayer&) {
             BotView v = At(19.0f);
             Grow(v, 0.5f);
             v.invincibleLeft = 2.0f;  // 10 units more
             v.AddObstacle(Block(20, 21));
             return v;
         },
         true, true, BotReason::Pare},
        {"block: invincibility runs out on top of it",
         [](const BotPlayer&) {
             // Half a second ends at 21.5, before the zone does at 23. Cover for a part of the
             // zone counts as none.
             BotView v = At(19.0f);
             Grow(v, 0.5f);
             v.invincibleLeft = 0.5f;  // 2.5 units more, the zone ends 4 ahead
             v.AddObstacle(Block(20, 21));
             return v;
         },
         true, false, BotReason::Block},

        {"wall far ahead: free play",
         [](const BotPlayer& p) {
             BotView v = At(WallCommitZ(p) - 1);
             Grow(v, 1.6f);
             v.AddObstacle(Wall(50));
             return v;
         },
         true, false, BotReason::RollFull},
        {"wall: from the commit point a big roll is kept",
         [](const BotPlayer& p) {
             BotView v = At(WallCommitZ(p) + 0.1f);
             Grow(v, 1.6f);
             v.AddObstacle(Wall(50));
             return v;
         },
         true, true, BotReason::WallGrow},
        {"wall: from the commit point a roll is started",
         [](const BotPlayer& p) {
             BotView v = At(WallCommitZ(p) + 0.1f);
             v.AddObstacle(Wall(50));
             return v;
         },
         false, true, BotReason::WallGrow},
        {"wall: thrown three before it",
         [](const BotPlayer&) {
             BotView v = At(47.0f);
             Grow(v, 1.2f);
             v.AddObstacle(Wall(50));
             return v;
         },
         true, false, BotReason::WallThrow},
        {"wall: a block between comes first",
         [](const BotPlayer&) {
             // The block's zone runs from 39 to 44. A roll of 1.2 already exceeds the 1.04 planned
             // for the wall, yet it is given up, since the blade may not stay down here.
             BotView v = At(40.0f);
             Grow(v, 1.2f);
             v.AddObstacle(Wall(50));
             v.AddObstacle(Block(41, 42));
             return v;
         },
         true, false, BotReason::Block},
        {"wall: after a block, a roll is started at once",
         [](const BotPlayer&) {
             BotView v = At(44.1f);
             v.AddObstacle(Wall(60));
             v.AddObstacle(Block(41, 42));
             return v;
         },
         false, true, BotReason::WallGrow},
        {"wall: a block close before it leaves no room, so the roll is grown for both",
         [](const BotPlayer& p) {
             // Without the block this is free play (see the case above).
             BotView v = At(WallCommitZ(p) - 1);
             // After the block a fresh roll could start at 47 at the earliest, which leaves it no
             // stick at all. The roll in hand is therefore the one for the wall, even before the
             // usual commit point.
             Grow(v, 1.6f);
             v.AddObstacle(Wall(50));
             v.AddObstacle(Block(44, 45));  // blade up from 42 to 47, the throw point
             return v;
         },
         true, true, BotReason::WallGrow},
        {"wall: a block with room behind it changes nothing",
         [](const BotPlayer& p) {
             BotView v = At(WallCommitZ(p) - 1);
             Grow(v, 1.6f);
             v.AddObstacle(Wall(60));
             // Call WallCommitZ(p) c. The wall at 60 commits at c + 10, and the block's zone ends
             // at c + 3 + 2 = c + 5. Five units are left over, so a fresh roll still fits and the
             // present one can be thrown.
             v.AddObstacle(Block(WallCommitZ(p) + 2, WallCommitZ(p) + 3));
             return v;
         },
         true, false, BotReason::RollFull},
        {"wall: one no roll could smash is still tried, from as far as it is seen",
         [](const BotPlayer&) {
             // The target would be 40 × 1.1 + 0.05 = 44.05, far more than 50 units of stick can
             // grow. The plan must answer with a start at once, not with a refusal.
             BotView v = At(0);
             v.AddObstacle(Wall(50, 40));
             return v;
         },
         false, true, BotReason::WallGrow},
        {"wall: a thicker wall is committed to earlier",
         [](const BotPlayer& p) {
             BotView v = At(WallCommitZ(p) - 1);
             Grow(v, 1.6f);
             v.AddObstacle(Wall(50, 1.3f));
             return v;
         },
         true, true, BotReason::WallGrow},
        {"wall: invincible long enough to go through it",
         [](const BotPlayer&) {
             // Three seconds last for 15 units, up to 63, and the wall ends at 51. It drops out of
             // the plan, so the press counts as plain paring even past the throw point at 47.
             BotView v = At(48.0f);
             v.invincibleLeft = 3.0f;
             v.AddObstacle(Wall(50));
             return v;
         },
         false, true, BotReason::Pare},

        {"end stick far ahead: free play",
         [](const BotPlayer&) {
             BotView v = At(100.0f);
             Grow(v, 1.8f);
             v.endStickAhead = true;
             v.endStickNearZ = 120;
             v.endStickFarZ = 150;
             return v;
         },
         true, false, BotReason::RollFull},
        {"end stick just ahead: a big roll is carried into it",
         [](const BotPlayer&) {
             BotView v = At(116.0f);
             Grow(v, 1.8f);
             v.endStickAhead = true;
             v.endStickNearZ = 120;
             v.endStickFarZ = 150;
             return v;
         },
         true, true, BotReason::EndStick},
        {"end roll: grown on",
         [](const BotPlayer&) {
             BotView v = At(130.0f);
             Grow(v, 1.2f, true);
             v.endStickAhead = true;
             v.endStickNearZ = 120;
             v.endStickFarZ = 150;
             return v;
         },
         true, true, BotReason::EndRoll},
    };
    // Each case gets a new player, because a player carries what it learned about the press delay
    // from one Decide to the next.
    for (const Case& c : cases) {
        BotPlayer player;
        BotDecision d = player.Decide(c.view(player), kDt, c.fingerDown);
        EXPECT_EQ(d.down, c.down) << c.name;
        EXPECT_EQ(d.reason, c.reason) << c.name << ": " << curlwood::BotReasonName(d.reason);
    }
}

// The throw point is the earlier of two: the stick's end less the tuned lead, and a spot about 3
// before the box. A lead of 5 gives 150 - 5 = 145. A box at 162 gives about 159 and so never
// decides, while one at 140 gives about 137, well before the end.
TEST(BotPlayer, ThrowsTheEndRollAtTheStickEndOrBeforeABox) {
    // The end stick from 120 to 150.
    struct Case {
        const char* name;
        float z;
        float throwBeforeEnd;
        float boxZ;  ///< 0: no box in sight
        bool down;
    } cases[] = {
        {"grown along the stick", 149.9f, 0, 0, true},
        {"thrown at its end", 150.0f, 0, 0, false},
        {"a box beyond the stick changes nothing", 149.9f, 0, 162, true},
        {"thrown where tuned", 145.1f, 5, 162, false},
        {"not before", 144.9f, 5, 162, true},
        {"thrown before a box on the stick", 137.1f, 0, 140, false},
        {"grown up to there", 136.9f, 0, 140, true},
    };
    for (const Case& c : cases) {
        BotPlayer player;
        player.tuning.endThrowBeforeStickEnd = c.throwBeforeEnd;
        BotView v = At(c.z);
        Grow(v, 1.2f, true);
        v.endStickAhead = true;
        v.endStickNearZ = 120;
        v.endStickFarZ = 150;
        v.bonusBoxAhead = c.boxZ > 0;
        v.bonusBoxZ = c.boxZ;
        BotDecision d = player.Decide(v, kDt, true);
        EXPECT_EQ(d.down, c.down) << c.name;
        EXPECT_EQ(d.reason, c.down ? BotReason::EndRoll : BotReason::EndThrow) << c.name;
    }
}

TEST(BotPlayer, MeasuresThePressDelayAndPlansWithIt) {
    BotPlayer player;
    BotView v = At(0);
    // Pressed; the blade cuts 12 frames later.
    ASSERT_TRUE(player.Decide(v, kDt, false).down);
    // The finger is down but the view shows no roll yet. These twelve frames are the delay, 12 /
    // 60 = 0.2 s; the view with a roll that follows them ends the count.
    for (int i = 0; i < 12; ++i) player.Decide(v, kDt, true);
    Grow(v, 0.05f);
    player.Decide(v, kDt, true);
    EXPECT_NEAR(player.PressDelay(), 12 * kDt, 1e-5f);

    // A slow blade needs more room before a block: 0.2 s at 5 units per
    // second plus the reaction frames and the shortest run.
    BotView before = At(0);
    before.AddObstacle(Block(4.4f, 5.4f));  // its zone starts at 2.4
    EXPECT_TRUE(player.Decide(before, kDt, false).down) << "with 0.2 s, 2.4 ahead is enough";
    BotPlayer slow;
    BotView w = At(0);
    slow.Decide(w, kDt, false);
    // Sixty frames teach this player a delay of about a second, in which the shovel covers 5
    // units, more than twice the 2.4 before the zone. The same view that got a press above is now
    // refused.
    for (int i = 0; i < 60; ++i) slow.Decide(w, kDt, true);
    Grow(w, 0.05f);
    slow.Decide(w, kDt, true);
    BotDecision d = slow.Decide(before, kDt, false);
    EXPECT_FALSE(d.down) << "with a second's delay the roll would not start before the block";
    EXPECT_EQ(d.reason, BotReason::BlockSoon);
}

}  // namespace
