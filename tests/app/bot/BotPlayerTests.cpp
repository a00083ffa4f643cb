// The autoplay bot's judgement on hand-made views: blocks passed blade up,
// a roll grown and thrown for a wall, the end roll, free play, and the growth
// model held against the real roll generator.
#include "app/curlwood/BotPlayer.h"

#include "engine/core/GameObject.h"
#include "game/data/RollGenerateSetting.h"
#include "game/roll/RollMeshGenerator.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Checks the bot's decisions on views built by hand, and the growth model it plans with against
// the real roll generator. Small helpers make a view at a position, put a growing roll in it and
// add blocks or walls; the player then answers with finger up or down and a reason. Most
// situations are rows of one table, often in pairs on either side of a threshold, and each uses a
// new player. The press-delay test instead feeds one player a run of frames, since the delay is
// learned from them. The last test grows a real roll frame by frame and compares radius and
// distance with the model.
constexpr float kDt = 1.0f / 60.0f;

/// The shipped wood roll (Roll_Wood.asset).
RollGrowth WoodGrowth() {
    // The generator test at the end sets these same figures on the game's own setting. Change both
    // together, or the model is compared with a different roll.
    RollGrowth g;
    g.radiusIncreasePerRound = 0.08f;
    g.radiusIncreaseValueIncreasePerRound = 0.02f;
    g.thicknessIncreasePerRound = 0.03f;
    g.minThickness = 0.05f;
    g.maxThickness = 0.3f;
    return g;
}

// An open stick with a working shovel, no roll and nothing ahead, moving at 5 units per second,
// about 0.083 units a frame. Each case changes just what it is about.
BotView At(float z) {
    BotView v;
    v.shovel = true;
    v.canPare = true;
    v.z = z;
    v.moveSpeed = 5;
    v.growth = WoodGrowth();
    return v;
}

// Turns the view into one taken in the middle of a cut. The degree is a fixed two turns whatever
// the radius, so cases should vary the radius and not read meaning into the pair.
void Grow(BotView& v, float radius, bool endRoll = false) {
    v.paring = true;
    v.rollGrowing = true;
    v.rollIsEnd = endRoll;
    v.rollRadius = radius;
    v.rollDegree = 720;
}

Obstacle Block(float nearZ, float farZ) {
    Obstacle o;
    o.kind = ObstacleKind::Block;
    o.nearZ = nearZ;
    o.farZ = farZ;
    return o;
}

// One unit thick and breakable. The required radius is the argument that moves the point where the
// bot has to commit to the wall.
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
    // Taken from the player's tuning, so the cases move along when it is retuned. With the figures
    // above the target is 1.04, one of the radii the generator test also checks.
    float target = 0.9f * p.tuning.wallRadiusFactor + p.tuning.wallRadiusExtra;
    // The distance covered between pressing and cutting, at the view's speed of 5. The two extra
    // frames alone cost 5 × 2 / 60, about 0.17 units.
    float pressLead = 5 * (p.tuning.pressDelay + 2 * kDt);
    // Works backwards from the wall's near face at 50, so it fits only walls placed there. The
    // growth distance starts from radius 0, as for a roll not yet begun.
    return 50 - p.tuning.wallThrowLead - WoodGrowth().DistanceToRadius(0, target) - pressLead -
           p.tuning.wallSlack;
}

struct Case {
    std::string name;
    // A function rather than a finished view, because some positions depend on the tuning of the
    // player that will judge them.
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
             // The shovel is still present and just its ability to pare is gone. The finger must
             // come up, with the same reason as for no shovel.
             BotView v = At(0);
             v.canPare = false;
             return v;
         },
         true, false, BotReason::NoShovel},
        {"open stick: press", [](const BotPlayer&) { return At(0); }, false, true, BotReason::Pare},
        {"open stick: keep paring",
         [](const BotPlayer&) {
             // 0.8 is below the size at which a roll is thrown in free play, and the 1.6 of the
             // next case is above it.
             BotView v = At(0);
             Grow(v, 0.8f);
             return v;
         },
         true, true, BotReason::Pare},
        {"a big roll is thrown",
         [](const BotPlayer&) {
             BotView v = At(0);
             Grow(v, 1.6f);
             return v;
         },
         true, false, BotReason::RollFull},

        {"block: lift at its zone",
         [](const BotPlayer&) {
             // Just inside the zone, which starts at 20 - 1.5 - 0.5 = 18. The case at 17.9 is its
             // partner, and together they hold the edge to about a tenth of a unit.
             BotView v = At(18.01f);
             Grow(v, 0.8f);
             v.AddObstacle(Block(20, 21));
             return v;
         },
         true, false, BotReason::Block},
        {"block: still up over it",
         [](const BotPlayer&) {
             // The far face at 21 is already behind, but the zone runs to 21 + 1.5 + 0.5 = 23. A
             // block must therefore stay in consideration after its centre is passed; 23.1 in the
             // next case is free again.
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
             // One unit is left before the zone, 0.2 seconds at this speed. A running roll would
             // be kept here, but starting one is not worth it, which is why the reason differs
             // from being in the zone.
             BotView v = At(17.0f);
             v.AddObstacle(Block(20, 21));
             return v;
         },
         false, false, BotReason::BlockSoon},
        {"block: a new roll with room before it",
         [](const BotPlayer&) {
             // Three units are left, 0.6 seconds, enough for the press to take effect and a short
             // roll to be cut.
             BotView v = At(15.0f);
             v.AddObstacle(Block(20, 21));
             return v;
         },
         false, true, BotReason::Pare},
        {"block: the nearer of two counts",
         [](const BotPlayer&) {
             // The nearer block's zone is 30 to 35 and holds 30.5; the other's begins at 38. The
             // farther one is added first, so the answer must not depend on the order of adding.
             BotView v = At(30.5f);
             v.AddObstacle(Block(40, 41));
             v.AddObstacle(Block(32, 33));
             return v;
         },
         false, false, BotReason::Block},
        {"block: invincible long enough to go through",
         [](const BotPlayer&) {
             // Protection lasts until 19 + 2 × 5 = 29, past the zone's end at 23, so the block can
             // be ignored.
             BotView v = At(19.0f);
             Grow(v, 0.5f);
             v.invincibleLeft = 2.0f;  // 10 units more
             v.AddObstacle(Block(20, 21));
             return v;
         },
         true, true, BotReason::Pare},
        {"block: invincibility runs out on top of it",
         [](const BotPlayer&) {
             // Protection ends at 21.5, still short of 23, so the blade would be down and
             // unprotected inside the zone.
             BotView v = At(19.0f);
             Grow(v, 0.5f);
             v.invincibleLeft = 0.5f;  // 2.5 units more, the zone ends 4 ahead
             v.AddObstacle(Block(20, 21));
             return v;
         },
         true, false, BotReason::Block},

        {"wall far ahead: free play",
         [](const BotPlayer& p) {
             // One unit before the commit point the wall has no say yet, so a 1.6 roll is thrown
             // as full. The next case has the same roll 0.1 past that point and must keep it for
             // the wall.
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
             // 47 is the near face less the throw lead of 3. The roll's 1.2 is above the 1.04
             // aimed at for this wall.
             BotView v = At(47.0f);
             Grow(v, 1.2f);
             v.AddObstacle(Wall(50));
             return v;
         },
         true, false, BotReason::WallThrow},
        {"wall: a block between comes first",
         [](const BotPlayer&) {
             // The block's zone is 39 to 44, so 40 is inside it. Lifting costs the roll meant for
             // the wall, but hitting the block comes sooner.
             BotView v = At(40.0f);
             Grow(v, 1.2f);
             v.AddObstacle(Wall(50));
             v.AddObstacle(Block(41, 42));
             return v;
         },
         true, false, BotReason::Block},
        {"wall: after a block, a roll is started at once",
         [](const BotPlayer&) {
             // Just past the block's zone, which ends at 44. The block is still in the list, so it
             // must be skipped as done before the wall at 60 can give the reason.
             BotView v = At(44.1f);
             v.AddObstacle(Wall(60));
             v.AddObstacle(Block(41, 42));
             return v;
         },
         false, true, BotReason::WallGrow},
        {"wall: one no roll could smash is still tried, from as far as it is seen",
         [](const BotPlayer&) {
             // Radius 40 cannot be grown in the 50 units left, so no commit point lies ahead. The
             // bot must treat this as already due instead of waiting for a start that never comes.
             BotView v = At(0);
             v.AddObstacle(Wall(50, 40));
             return v;
         },
         false, true, BotReason::WallGrow},
        {"wall: a thicker wall is committed to earlier",
         [](const BotPlayer& p) {
             // The position is one unit before the commit point of a 0.9 wall, where the roll was
             // thrown as full. Needing 1.3 raises the target to 1.3 × 1.1 + 0.05 = 1.48, so the
             // start moves back and the same roll is kept.
             BotView v = At(WallCommitZ(p) - 1);
             Grow(v, 1.6f);
             v.AddObstacle(Wall(50, 1.3f));
             return v;
         },
         true, true, BotReason::WallGrow},
        {"wall: invincible long enough to go through it",
         [](const BotPlayer&) {
             // Past the throw point at 47 and without a roll. Protection reaches 48 + 3 × 5 = 63,
             // beyond the far face at 51, so the wall is ignored and paring goes on as on an open
             // stick.
             BotView v = At(48.0f);
             v.invincibleLeft = 3.0f;
             v.AddObstacle(Wall(50));
             return v;
         },
         false, true, BotReason::Pare},

        {"end stick ahead: a big roll is carried into it",
         [](const BotPlayer&) {
             // At 1.8 this roll would be thrown as full in free play. The end stick 20 units ahead
             // overrides that.
             BotView v = At(100.0f);
             Grow(v, 1.8f);
             v.endStickAhead = true;
             v.endStickNearZ = 120;
             v.endStickFarZ = 150;
             return v;
         },
         true, true, BotReason::EndStick},
        {"end roll: grown on",
         [](const BotPlayer&) {
             // Now on the end stick, between 120 and 150, with the roll marked as the end roll.
             // That mark separates this reason from the one before.
             BotView v = At(130.0f);
             Grow(v, 1.2f, true);
             v.endStickAhead = true;
             v.endStickNearZ = 120;
             v.endStickFarZ = 150;
             return v;
         },
         true, true, BotReason::EndRoll},
    };
    for (const Case& c : cases) {
        // A new player for each row, since a player learns its press delay and would carry it into
        // the next. The same player builds the view and judges it, so both use one tuning.
        BotPlayer player;
        BotDecision d = player.Decide(c.view(player), kDt, c.fingerDown);
        EXPECT_EQ(d.down, c.down) << c.name;
        EXPECT_EQ(d.reason, c.reason) << c.name << ": " << curlwood::BotReasonName(d.reason);
    }
}

TEST(BotPlayer, ThrowsTheEndRollWhereTuned) {
    BotPlayer player;
    // Puts the throw at 150 - 5 = 145. The two positions below, 144 and 145.5, lie on either side
    // of it.
    player.tuning.endThrowBeforeStickEnd = 5;
    BotView v = At(144.0f);
    Grow(v, 1.2f, true);
    v.endStickAhead = true;
    v.endStickNearZ = 120;
    v.endStickFarZ = 150;
    EXPECT_TRUE(player.Decide(v, kDt, true).down);
    v.z = 145.5f;
    BotDecision d = player.Decide(v, kDt, true);
    EXPECT_FALSE(d.down);
    EXPECT_EQ(d.reason, BotReason::EndThrow);
}

TEST(BotPlayer, MeasuresThePressDelayAndPlansWithIt) {
    BotPlayer player;
    BotView v = At(0);
    // Pressed; the blade cuts 12 frames later.
    ASSERT_TRUE(player.Decide(v, kDt, false).down);
    // The finger is down but the view shows no cut yet, so the player's clock runs on by one frame
    // per call.
    for (int i = 0; i < 12; ++i) player.Decide(v, kDt, true);
    Grow(v, 0.05f);
    // The first view with a cut ends the measurement at 12 / 60 = 0.2 seconds. Thirteen calls
    // follow the press, so one of them does not count.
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
    // One second from press to cut, which is 5 units of travel, more than the 2.4 units before the
    // block's zone. A separate player is used so the 0.2 learned above plays no part.
    for (int i = 0; i < 60; ++i) slow.Decide(w, kDt, true);
    Grow(w, 0.05f);
    slow.Decide(w, kDt, true);
    // The very view the first player pressed on. Just the learned delay differs, so the changed
    // answer proves that it is used in planning.
    BotDecision d = slow.Decide(before, kDt, false);
    EXPECT_FALSE(d.down) << "with a second's delay the roll would not start before the block";
    EXPECT_EQ(d.reason, BotReason::BlockSoon);
}

TEST(BotView, KeepsObstaclesNearestFirstAndRefusesPastItsRoom) {
    BotView v;
    // Added out of order and with 10 twice: equal positions are both kept, not merged.
    for (float z : {30.0f, 10.0f, 20.0f, 10.0f}) ASSERT_TRUE(v.AddObstacle(Block(z, z + 1)));
    ASSERT_EQ(v.obstacleCount, 4);
    EXPECT_EQ(v.obstacles[0].nearZ, 10.0f);
    EXPECT_EQ(v.obstacles[1].nearZ, 10.0f);
    EXPECT_EQ(v.obstacles[2].nearZ, 20.0f);
    EXPECT_EQ(v.obstacles[3].nearZ, 30.0f);
    while (v.obstacleCount < BotView::kMaxObstacles) v.AddObstacle(Block(50, 51));
    // Once full, even an obstacle nearer than the rest is refused and none is pushed out for it.
    // Callers who need the nearest ones must not fill the view with far ones first.
    EXPECT_FALSE(v.AddObstacle(Block(1, 2)));
    EXPECT_EQ(v.obstacles[0].nearZ, 10.0f);
}

TEST(RollGrowth, RefusesARollThatNeverGrowsOrNotWithinTheLimit) {
    RollGrowth still;
    still.radiusIncreasePerRound = 0;
    still.radiusIncreaseValueIncreasePerRound = 0;
    still.thicknessIncreasePerRound = 0;
    still.minThickness = 0.1f;
    still.maxThickness = 0.1f;
    // The radius stays at the fixed thickness of 0.1, so 1.0 is never reached. The answer must be
    // infinity and not an endless search, while 0.05 is already covered at the start and costs
    // nothing.
    EXPECT_TRUE(std::isinf(still.DistanceToRadius(0, 1.0f)));
    EXPECT_EQ(still.DistanceToRadius(0, 0.05f), 0.0f);
    // A real roll, but not within the distance asked about.
    float toOne = WoodGrowth().DistanceToRadius(0, 1.0f);
    // The third argument limits the distance searched. A limit beyond the answer must not change
    // it; one half a unit short gives infinity, which still compares correctly as "too far".
    EXPECT_EQ(WoodGrowth().DistanceToRadius(0, 1.0f, toOne + 0.5f), toOne);
    EXPECT_TRUE(std::isinf(WoodGrowth().DistanceToRadius(0, 1.0f, toOne - 0.5f)));
}

// The model the bot plans with against the generator the game grows, frame
// by frame as the paring component does it (the arc on the outer
// circumference equals the distance moved).
class RollGrowthModel : public curlwood::test::GameFixture {};

TEST_F(RollGrowthModel, MatchesTheRollGenerator) {
    auto setting = std::make_shared<game::RollGenerateSetting>();
    setting->rollWidth = 1;
    setting->minThickness = 0.05f;
    setting->maxThickness = 0.3f;
    setting->radiusIncreasePerRound = 0.08f;
    setting->radiusIncreaseValueIncreasePerRound = 0.02f;
    setting->thicknessIncreasePerRound = 0.03f;
    setting->meshFragmentDegree = 5;
    const RollGrowth model = WoodGrowth();
    engine::GameObject* root = engine::GameObject::Create("roll");
    auto g = std::make_unique<game::RollMeshGenerator>(root->transform(), setting);
    const float speed = 5;
    float distance = 0;
    const float targets[] = {0.5f, 0.9f, 1.04f, 1.6f};
    size_t next = 0;
    while (next < std::size(targets)) {
        // Inner radius plus thickness is the circle the blade cuts along, and it is 0 before the
        // first turn.
        float outer = g->CurrentInnerRadius() + g->CurrentThickness();
        if (outer >= targets[next]) {
            // The game grows a new roll a whole turn in its first frame; the
            // model pays for that turn, so it is never the optimistic one.
            float planned = model.DistanceToRadius(0, targets[next]);
            // The real roll is looked at once per frame and may have passed the target by up to
            // one frame of travel, about 0.083 units, so the plan may be that much lower. It may
            // be at most 0.75 higher.
            EXPECT_GE(planned, distance - speed * kDt) << "radius " << targets[next];
            EXPECT_LE(planned, distance + 0.75f) << "radius " << targets[next];
            ++next;
            // Goes back without growing, so a single step that passes two targets has both of them
            // checked.
            continue;
        }
        // Turns the distance moved into degrees on the outer circle: at radius 0.5 the
        // circumference is 3.14, so 0.083 units make about 9.5 degrees. Radius 0 would divide by
        // zero and takes a full turn instead; the cap at 360 keeps a tiny roll from turning more
        // than once a frame.
        float delta = outer > 0
                          ? std::min(speed * kDt / (outer * game::RollMeshGenerator::kTwoPi) * 360, 360.0f)
                          : 360.0f;
        g->GenerateDegreeDelta(delta);
        distance += speed * kDt;
        // Compares radius at equal degrees, apart from the distance check above, so a failure
        // tells whether the shape or the travelled distance is off.
        EXPECT_NEAR(model.OuterRadiusAt(g->GeneratedDegree()), g->CurrentOuterRadius(), 1e-4f);
        // Ends the loop if the generator stops growing before the last target.
        ASSERT_LT(distance, 100.0f);
    }
    // The generator was built on the root's transform, so it goes first, while that object still
    // exists.
    g.reset();
    engine::Object::Destroy(root);
}

}  // namespace
