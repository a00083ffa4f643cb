// The shovel's per-frame work allocates nothing once warm: movement, the
// wall, block, coin and end-point probes, and the paring rays.
#include "game/shovel/ShovelComponentFactory.h"
#include "game/shovel/ShovelLevelEndPointCheck.h"
#include "tests/game/shovel/ShovelWorld.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class ShovelAllocationTest : public curlwood::test::ShovelWorld {};

TEST_F(ShovelAllocationTest, ARunningShovelWithItsProbesAllocatesNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    ShovelEntity* shovel = ShowShovel();
    ASSERT_NE(shovel, nullptr);
    AddStick(-5, 200, RollSetting());
    // Things to probe for that stay out of reach, and a coin and a block beside the path.
    AddBox("Wall", engine::Layers::WallBreakChecker, 150, engine::Vector3(4, 3, 0.2f));
    AddBox("End", engine::Layers::LevelEndPoint, 160, engine::Vector3(4, 3, 0.2f));
    AddBox("Block", engine::Layers::BlockOnStick, 5, engine::Vector3(0.5f, 0.5f, 0.5f))
        ->transform()
        ->SetPosition(engine::Vector3(2.5f, 0.25f, 5));
    AddCoin(engine::Vector3(6, 0.5f, 5));
    ShovelComponentFactory::AddTestSceneComponents(shovel);
    shovel->AddComponent<ShovelLevelEndPointCheck>(shovel->CachedTransform(), 1.0f);
    ASSERT_NE(WaitForModel(shovel), nullptr);
    StepFrames(60);
    long before = curlwood::test::AllocationCount();
    StepFrames(120);
    EXPECT_EQ(curlwood::test::AllocationCount() - before, 0);
    EXPECT_FALSE(shovel->ContainComponent(EntityComponentID::ShovelBroken));
}

}  // namespace
