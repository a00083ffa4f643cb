// The autoplay bot's eyes on the shipped segments: what it sees ahead of a
// shovel standing at a segment's start, that a smashed wall or block is
// gone from its sight, the roll under the blade, and that a warmed-up read
// allocates nothing.
#include "app/curlwood/BotSensor.h"

#include "engine/physics/BoxCollider.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"
#include "game/level/BlockWall.h"
#include "game/level/BreakableBlock.h"
#include "game/level/LevelSegment.h"
#include "game/level/LevelStreaming.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/shovel/ShovelComponentFactory.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelModelLoader.h"
#include "game/shovel/ShovelPare.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using curlwood::BotSensor;
using curlwood::BotView;
using curlwood::Obstacle;
using curlwood::ObstacleKind;
using namespace game;

namespace {

// Every world position the tests expect is this plus an offset inside the segment, so a position
// reported relative to the segment would be off by 100 and fail.
constexpr float kAt = 100;  ///< where the segment under test is placed

class BotSensorTest : public curlwood::test::LevelFixture {
protected:
    // Turns the callback of ShowEntity into a plain return value: frames are stepped until the
    // entity has arrived, ten at most. Null comes back when it has not, and the callers pass that
    // through their cast to the test's ASSERT.
    framework::EntityLogicBase* Show(const std::string& path, const char* group) {
        framework::Entity* shown = nullptr;
        EntityUtility::ShowEntity(path, group, [&](framework::Entity* e) { shown = e; }).Detach();
        for (int i = 0; i < 10 && !shown; ++i) StepFrames(1);
        return shown ? shown->Logic() : nullptr;
    }
    // A segment that did not appear and a logic of another type both end up as null here, since
    // dynamic_cast of null is null.
    LevelSegment* Segment(const std::string& name) {
        auto* segment =
            dynamic_cast<LevelSegment*>(Show("LevelSegment/" + name, EntityGroupName::LevelSegment));
        if (segment) LevelStreaming::PlaceAt(*segment, kAt);
        return segment;
    }
    // The position is written straight to the transform, so SyncTransforms passes it on at once
    // and a test may read the sensor without stepping a frame first.
    ShovelEntity* Shovel(float z) {
        auto* shovel = dynamic_cast<ShovelEntity*>(Show("ShovelLogic", EntityGroupName::Shovel));
        if (!shovel) return nullptr;
        shovel->CachedTransform()->SetPositionAndRotation({0, 0, z}, engine::IdentityRotation());
        world->SyncTransforms();
        return shovel;
    }
    // One sensor and one view serve all reads of a test, so a read must also clear what the read
    // before it left in the view.
    BotSensor sensor;
    BotView view;
};

// What the sensor should report for one obstacle, in world Z. An obstacle that cannot be broken is
// expected with both thresholds at zero.
struct Seen {
    ObstacleKind kind;
    float nearZ, farZ;
    bool breakable;
    float minRadius, minVelocity;
};

TEST_F(BotSensorTest, SeesWallsAndBlocksWithTheirThresholds) {
    // Obstacles are compared by index, so each list runs from near to far. The ranges are centre
    // plus and minus half the depth: the crate at 11.3 to 12.7 is 1.4 deep around 12, the nail at
    // 14.55 to 15.45 is 0.9 deep around 15.
    struct Case {
        const char* segment;
        std::vector<Seen> obstacles;
    } cases[] = {
        {"WoodStick", {}},
        {"WoodStick_Wall", {{ObstacleKind::Wall, kAt + 30.5f, kAt + 31.5f, true, 0.9f, 4}}},
        {"WoodStick_Crate", {{ObstacleKind::Block, kAt + 11.3f, kAt + 12.7f, true, 0.5f, 3}}},
        {"WoodStick_Nail", {{ObstacleKind::Block, kAt + 14.55f, kAt + 15.45f, false, 0, 0}}},
        {"WoodStick_Block",
         {{ObstacleKind::Block, kAt + 14.3f, kAt + 15.7f, true, 0.5f, 3},
          {ObstacleKind::Block, kAt + 23.55f, kAt + 24.45f, false, 0, 0},
          {ObstacleKind::Block, kAt + 33.3f, kAt + 34.7f, true, 0.5f, 3}}},
    };
    ShovelEntity* shovel = Shovel(kAt + 0.5f);
    ASSERT_NE(shovel, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment);
        LevelSegment* segment = Segment(c.segment);
        ASSERT_NE(segment, nullptr);
        sensor.Read(shovel, view);
        EXPECT_TRUE(view.shovel);
        EXPECT_FALSE(view.canPare) << "no paring component yet";
        EXPECT_FALSE(view.broken);
        EXPECT_NEAR(view.z, kAt + 0.5f, 1e-4f);
        EXPECT_EQ(view.moveSpeed, 5.0f);
        EXPECT_EQ(view.blockCheckRadius, 1.5f);
        EXPECT_NEAR(view.growth.radiusIncreasePerRound, 0.08f, 1e-6f) << "the wood stick's roll";
        EXPECT_FALSE(view.endStickAhead);
        // An ASSERT, because the loop below indexes the view by the expected count.
        ASSERT_EQ(view.obstacleCount, static_cast<int>(c.obstacles.size()));
        for (size_t i = 0; i < c.obstacles.size(); ++i) {
            const Obstacle& o = view.obstacles[i];
            const Seen& want = c.obstacles[i];
            EXPECT_EQ(o.kind, want.kind) << i;
            EXPECT_NEAR(o.nearZ, want.nearZ, 1e-3f) << i;
            EXPECT_NEAR(o.farZ, want.farZ, 1e-3f) << i;
            EXPECT_EQ(o.breakable, want.breakable) << i;
            EXPECT_EQ(o.minRadius, want.minRadius) << i;
            EXPECT_EQ(o.minVelocity, want.minVelocity) << i;
        }
        // All cases are placed at kAt, so a segment left standing would add its obstacles to the
        // next case's count. The two frames let the hiding take effect.
        EntityUtility::HideEntity(segment->GetEntity());
        StepFrames(2);
    }
}

TEST_F(BotSensorTest, ASmashedWallOrBlockIsGoneFromSight) {
    ShovelEntity* shovel = Shovel(kAt + 0.5f);
    ASSERT_NE(shovel, nullptr);
    LevelSegment* segment = Segment("WoodStick_Block");
    ASSERT_NE(segment, nullptr);
    LevelSegment* wallSegment =
        dynamic_cast<LevelSegment*>(Show("LevelSegment/WoodStick_Wall", EntityGroupName::LevelSegment));
    ASSERT_NE(wallSegment, nullptr);
    // The shift puts the wall at 140.5 to 141.5, behind the last crate, which ends at 134.7, so
    // the obstacles of the two segments do not mix.
    LevelStreaming::PlaceAt(*wallSegment, kAt + 10);  // its wall 40.5 ahead, in sight
    sensor.Read(shovel, view);
    // Crate, nail and crate from the first segment, then the wall from the second.
    ASSERT_EQ(view.obstacleCount, 4);
    // Only the first BreakableBlock in the list is smashed. The positions checked at the end need
    // that to be the crate at 14.3, not the one at 33.3.
    for (LevelSegmentElement* e : segment->elemnts)
        if (auto* block = dynamic_cast<BreakableBlock*>(e)) {
            block->checkBoxCollider->SetEnabled(false);  // as a roll that smashes it does
            block->Break();
            break;
        }
    for (LevelSegmentElement* e : wallSegment->elemnts)
        if (auto* wall = dynamic_cast<BlockWall*>(e)) {
            wall->checkBoxCollider->SetEnabled(false);
            wall->Break();
        }
    StepFrames(1);
    sensor.Read(shovel, view);
    ASSERT_EQ(view.obstacleCount, 2) << "the nail and the second crate stay";
    EXPECT_NEAR(view.obstacles[0].nearZ, kAt + 23.55f, 1e-3f);
    EXPECT_NEAR(view.obstacles[1].nearZ, kAt + 33.3f, 1e-3f);
}

TEST_F(BotSensorTest, SeesTheEndStickAndItsBonusBoxes) {
    // From 80 the end stick, 100 to 130, lies wholly ahead, while the boxes at about 142 are 62
    // away.
    ShovelEntity* shovel = Shovel(kAt - 20);
    ASSERT_NE(shovel, nullptr);
    ASSERT_NE(Segment("End"), nullptr);
    sensor.Read(shovel, view);
    EXPECT_TRUE(view.endStickAhead);
    EXPECT_NEAR(view.endStickNearZ, kAt, 1e-3f);
    EXPECT_NEAR(view.endStickFarZ, kAt + 30, 1e-3f);
    EXPECT_EQ(view.obstacleCount, 0);
    // The boxes stand 42 into the segment, beyond the 60 units of sight from 80.
    EXPECT_FALSE(view.bonusBoxAhead);
    // From 110 the same boxes are about 32 away and come into sight. The segment is not touched,
    // only the shovel moves.
    shovel->CachedTransform()->SetPosition({0, 0, kAt + 10});
    world->SyncTransforms();
    sensor.Read(shovel, view);
    EXPECT_TRUE(view.bonusBoxAhead);
    EXPECT_GT(view.bonusBoxZ, kAt + 40);
    EXPECT_LT(view.bonusBoxZ, kAt + 43);
}

TEST_F(BotSensorTest, ReadsTheRollUnderTheBladeWithoutAllocating) {
    ShovelEntity* shovel = Shovel(kAt + 0.5f);
    ASSERT_NE(shovel, nullptr);
    ASSERT_NE(Segment("WoodStick_Block"), nullptr);
    // The components must be there before ShovelPare can be fetched. Shovel alone adds none, which
    // is why the first test expects canPare to be false.
    ShovelComponentFactory::AddTestSceneComponents(shovel);
    for (int i = 0; i < 10 && !ShovelModelLoader::ModelOf(shovel); ++i) StepFrames(1);
    auto* pare = shovel->GetComponent<ShovelPare>(EntityComponentID::ShovelPare);
    ASSERT_NE(pare, nullptr);
    pare->StartPare();
    // The generator does not have to exist right after StartPare, so frames are stepped until it
    // does, thirty at most. The twenty frames after that give the roll time to grow.
    for (int i = 0; i < 30 && !pare->CurrentRollMeshGenerator(); ++i) StepFrames(1);
    ASSERT_NE(pare->CurrentRollMeshGenerator(), nullptr);
    StepFrames(20);
    sensor.Read(shovel, view);
    EXPECT_TRUE(view.canPare);
    EXPECT_TRUE(view.paring);
    EXPECT_TRUE(view.rollGrowing);
    EXPECT_FALSE(view.rollIsEnd);
    // The radius depends on how many frames have run, so it is held against the generator itself
    // and not against a fixed number.
    EXPECT_NEAR(view.rollRadius, pare->CurrentRollMeshGenerator()->CurrentOuterRadius(), 1e-6f);
    EXPECT_EQ(view.obstacleCount, 3);

    // Stands after the checks of the view, so those still run where allocations cannot be counted.
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    // The count is a running total, hence the difference. The read above has already warmed up the
    // sensor and the view, so twenty more over the same three obstacles must add nothing.
    long before = curlwood::test::AllocationCount();
    for (int i = 0; i < 20; ++i) sensor.Read(shovel, view);
    EXPECT_EQ(curlwood::test::AllocationCount() - before, 0);
    pare->StopPare(false, true);
}

}  // namespace
