// What each stage of a run attaches to the shovel, and in which order.
#include "game/shovel/ShovelComponentFactory.h"
#include "game/shovel/ShovelMovement.h"
#include "tests/game/shovel/ShovelWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace game;
using ID = EntityComponentID;

// Runs each stage function of the factory on a newly shown shovel and compares the IDs of its
// sorted component list with a table. The comparison covers the whole list, so a missing, extra,
// doubled or misplaced component fails the case.
class ShovelComponentFactoryTest : public curlwood::test::ShovelWorld {
protected:
    // Steps a frame before reading, so the list is the one left after newly added components have
    // been attached and sorted.
    std::vector<int> Ids(ShovelEntity* shovel) {
        StepFrames(1);  // the attach pass
        std::vector<int> ids;
        for (EntityComponentBase* c : shovel->SortedComponents()) ids.push_back(c->ID());
        return ids;
    }
};

// Movement is added first or last by different callers, yet the table expects it at the front,
// because priority decides before the order of adding. The other IDs pin the order of adding,
// which differs between stages: the model loader comes before paring at game ready and after it in
// the test scene.
TEST_F(ShovelComponentFactoryTest, EachStageAddsItsComponentsInOrder) {
    struct Case {
        const char* what;
        bool movingBefore;  ///< levels 1 and 2 move the shovel from ready on
        void (*stage)(ShovelEntity*);
        std::vector<int> expected;  ///< sorted list: movement (priority 9) first, then in order of adding
    } cases[] = {
        {"game ready",
         false,
         ShovelComponentFactory::AddGameReadyComponents,
         {ID::ShovelInput, ID::ShovelModelLoader, ID::ShovelPare}},
        {"game started",
         false,
         ShovelComponentFactory::AddGameStartedComponents,
         {ID::ShovelMovement, ID::ShovelBlockWallCheck, ID::CoinChecker, ID::ShovelBlockOnStickCheck,
          ID::ShovelLevelEndPointCheck}},
        {"game started, already moving: one movement",
         true,
         ShovelComponentFactory::AddGameStartedComponents,
         {ID::ShovelMovement, ID::ShovelBlockWallCheck, ID::CoinChecker, ID::ShovelBlockOnStickCheck,
          ID::ShovelLevelEndPointCheck}},
        {"test scene: no end point",
         false,
         ShovelComponentFactory::AddTestSceneComponents,
         {ID::ShovelMovement, ID::ShovelInput, ID::ShovelPare, ID::ShovelModelLoader,
          ID::ShovelBlockWallCheck, ID::CoinChecker, ID::ShovelBlockOnStickCheck}},
    };
    // The cases share one world, so each shows its own shovel and hides it at the end. The trace
    // adds the case's text to a failure, since the assertions are the same lines for all four.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShovelEntity* shovel = ShowShovel();
        ASSERT_NE(shovel, nullptr);
        if (c.movingBefore)
            shovel->AddComponent(ShovelMovement::Create(shovel->CachedTransform(), shovel->ShovelSetting()));
        // Capturing begins after the optional movement was added, so the log check below covers
        // the stage itself.
        engine::LogCapture log;
        c.stage(shovel);
        EXPECT_EQ(Ids(shovel), c.expected);
        EXPECT_TRUE(log.Errors().empty());
        EntityUtility::HideEntity(shovel->Entity());
        StepFrames(1);
    }
}

}  // namespace
