// Shown segments cost nothing on the heap frame after frame: spinning coins,
// a shuttling cloud, a windmill and the terrain allocate nothing once warm.
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"
#include "game/level/LevelSegment.h"
#include "game/level/MoveRepeat.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

using LevelFrameAllocationTest = curlwood::test::LevelFixture;

TEST_F(LevelFrameAllocationTest, ShownSegmentsAllocateNothingOnceWarm) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    int shown = 0;
    float z = 0;
    for (const char* name :
         {"LevelSegment/WoodStick_Coin", "LevelSegment/WoodStick_Cloud", "LevelSegment/End"}) {
        EntityUtility::ShowEntity(name, EntityGroupName::LevelSegment, [&](framework::Entity* e) {
            auto* segment = dynamic_cast<LevelSegment*>(e->Logic());
            ASSERT_NE(segment, nullptr);
            segment->CachedTransform()->SetPosition({0, 0, z});
            z += segment->SegmentLength();
            ++shown;
        }).Detach();
    }
    EntityUtility::ShowEntity("Terrain", EntityGroupName::SceneBackGround, [&](framework::Entity*) {
        ++shown;
    }).Detach();
    for (int i = 0; i < 30 && shown < 4; ++i) StepFrames(1);
    ASSERT_EQ(shown, 4);
    StepFrames(240);  // warm: every shuttle has looped, every pool has grown
    long before = curlwood::test::AllocationCount();
    StepFrames(240);
    EXPECT_EQ(curlwood::test::AllocationCount() - before, 0);
}

}  // namespace
