// Once the game is up and waiting for the first touch, a frame (registry
// pass, event dispatch, entity updates, the shovel moving) allocates nothing.
// Counted with a replaced global new.
#include "game/core/CommonUtility.h"
#include "game/data/DataFolder.h"
#include "game/shovel/ShovelEntity.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestSceneWorld.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

class FrameAllocationTest : public curlwood::test::GameFixture {
protected:
    void SetUp() override {
        game::DataFolder::Set(data.Root());
        oldAssetRoot = engine::AssetPath::Root();
        curlwood::test::WriteGameAssetsWithBareLevel(assets);
        options.assetRoot = assets.Root().string();
        options.configureProcedures = game::ConfigureGameProcedures;
        GameFixture::SetUp();
    }
    void TearDown() override {
        GameFixture::TearDown();
        game::DataFolder::Set({});
        engine::AssetPath::SetRoot(oldAssetRoot);
    }
    curlwood::test::AssetFolder data;
    curlwood::test::AssetFolder assets;
    std::string oldAssetRoot;
};

TEST_F(FrameAllocationTest, AWarmReadyFrameAllocatesNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    curlwood::test::RecordingListener listener;
    for (int i = 0; i < 600 && listener.Count("OnGameReady") == 0; ++i) StepFrames(1);
    ASSERT_EQ(listener.Count("OnGameReady"), 1);
    StepFrames(60);  // warm: pools filled, lists grown
    auto* shovel = game::CommonUtility::GetCurrentShovelEntity();
    ASSERT_NE(shovel, nullptr);
    float z = shovel->CachedTransform()->Position().z;
    long before = curlwood::test::AllocationCount();
    StepFrames(120);
    long allocations = curlwood::test::AllocationCount() - before;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(shovel->CachedTransform()->Position().z, z);  // the entity updates did run
}

}  // namespace
