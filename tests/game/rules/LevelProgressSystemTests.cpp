// Level progress: distance counts only while a roll grows, at the shovel's
// move speed; the level's distance comes from the table when the run
// starts (levels past the last row use the last row); before that the
// initial 2 units apply; progress is not clamped.
#include "framework/event/EventComponent.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemEntry.h"
#include "game/data/GameDataSystem.h"
#include "game/data/LevelDistanceTable.h"
#include "game/rules/LevelProgressSystem.h"
#include "tests/support/TestSceneWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class LevelProgressSystemTest : public curlwood::test::TestSceneFixture {
protected:
    void SetUp() override {
        TestSceneFixture::SetUp();
        WriteShovelSetting(5);  // read when the shovel is shown, after this
        savedRows = LevelDistanceTable::valueList;
        savedDic = LevelDistanceTable::valueDic;
        LevelDistanceTable::Parse(LevelDistanceTable::Encode({{1, 60}, {2, 70}, {3, 80}}));
    }
    void TearDown() override {
        LevelDistanceTable::valueList = savedRows;
        LevelDistanceTable::valueDic = savedDic;
        TestSceneFixture::TearDown();
    }
    LevelProgressSystem* Add() {
        auto progress = std::make_shared<LevelProgressSystem>();
        SystemEntry::AddSystem(progress);
        StepFrames(1);
        return progress.get();
    }
    void Fire(framework::GameEventArgs* e) {
        Framework::Event()->Fire(nullptr, e);
        StepFrames(1);  // delivered
    }
    std::vector<LevelDistanceTable::Value> savedRows;
    std::unordered_map<int, LevelDistanceTable::Value> savedDic;
};

TEST_F(LevelProgressSystemTest, CountsOnlyWhileARollGrowsAgainstTheInitialTwoUnits) {
    ASSERT_TRUE(StepUntilShovel());
    LevelProgressSystem* progress = Add();
    StepFrames(30);  // the shovel moves, nothing grows
    EXPECT_EQ(progress->paringDistance, 0);
    EXPECT_EQ(progress->needDistanceThisLevel, 2);  // no OnGameStarted yet

    Fire(OnRollStartGenerateEventArgs::Create(nullptr));
    EXPECT_TRUE(progress->paring);
    float d0 = progress->paringDistance;
    StepFrames(30);
    EXPECT_NEAR(progress->paringDistance - d0, 30 * 5 * curlwood::test::kStep, 1e-3);

    Fire(OnRollGeneratedEventArgs::Create(nullptr));
    EXPECT_FALSE(progress->paring);
    float d1 = progress->paringDistance;
    StepFrames(30);
    EXPECT_EQ(progress->paringDistance, d1);
    EXPECT_FLOAT_EQ(progress->CurrentLevelProgress(), d1 / 2);  // past 1, unclamped
    EXPECT_GT(progress->CurrentLevelProgress(), 1);
}

TEST_F(LevelProgressSystemTest, NothingIsAddedWithoutAShovelMovement) {
    ASSERT_TRUE(StepUntilShovel());
    LevelProgressSystem* progress = Add();
    Shovel()->RemoveComponent(EntityComponentID::ShovelMovement);
    Fire(OnRollStartGenerateEventArgs::Create(nullptr));
    StepFrames(20);
    EXPECT_EQ(progress->paringDistance, 0);
}

TEST_F(LevelProgressSystemTest, TheRunTakesItsDistanceFromTheTableAndLevelsPastItUseTheLastRow) {
    struct Case {
        int level;
        float distance;
    };
    const Case cases[] = {
        {1, 60},
        {3, 80},  // the last row
        {4, 80},  // past the table
        {250, 80},
    };
    ASSERT_TRUE(StepUntilShovel());
    auto data = std::make_shared<GameDataSystem>(assets.Root());
    SystemEntry::AddSystem(data);
    StepFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        data->Data().level = c.level;
        LevelProgressSystem* progress = Add();
        Fire(OnGameStartedEventArgs::Create());
        EXPECT_EQ(progress->needDistanceThisLevel, c.distance);
        progress->paringDistance = 1.3f * c.distance;
        EXPECT_FLOAT_EQ(progress->CurrentLevelProgress(), 1.3f);
        SystemEntry::RemoveSystem(SystemID::LevelProgressSystem);
        StepFrames(1);
    }
}

}  // namespace
