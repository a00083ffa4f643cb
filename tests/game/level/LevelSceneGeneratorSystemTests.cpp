// The terrain streamer: the chain from −segmentHideDistance, appended at
// its far end, and hidden by the far end with a strict comparison (unlike
// segments, hidden by the near end once exactly at the distance).
#include "game/level/LevelSceneGeneratorSystem.h"
#include "tests/game/level/LevelGeneratorFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class LevelSceneGeneratorSystemTest : public curlwood::test::LevelGeneratorFixture {
protected:
    LevelSceneGeneratorSystem* Start() {
        auto generator = std::make_shared<LevelSceneGeneratorSystem>();
        SystemEntry::AddSystem(generator);
        generator->LoadInitialLevelScene([this] { ++completions; });
        EXPECT_TRUE(StepUntil([this] { return completions > 0; }));
        return generator.get();
    }
    static std::vector<float> NearEnds(const LevelSceneGeneratorSystem& g) {
        std::vector<float> out;
        for (const auto& t : g.AllTerrainEntityList()) out.push_back(t->CachedTransform()->Position().z);
        return out;
    }
    int completions = 0;
};

TEST_F(LevelSceneGeneratorSystemTest, StartsBehindTheShovelAndStreamsAtTheFarEnd) {
    Boot(-20, 100, 40);
    SetShovelZ(-100);  // far behind: nothing is due, nothing goes
    LevelSceneGeneratorSystem* generator = Start();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(NearEnds(*generator), (std::vector<float>{-40, 10, 60}));  // ends at 110, past 100

    SetShovelZ(10);  // the far end exactly the show distance ahead
    ASSERT_TRUE(StepUntil([&] { return generator->AllTerrainEntityList().size() == 4u; }));
    EXPECT_EQ(NearEnds(*generator), (std::vector<float>{-40, 10, 60, 110}));
}

TEST_F(LevelSceneGeneratorSystemTest, ATerrainExactlyTheHideDistanceBehindStays) {
    Boot(-20, 100, 40);
    SetShovelZ(0);
    LevelSceneGeneratorSystem* generator = Start();
    SetShovelZ(50);  // the first terrain's far end (10) is exactly 40 behind
    StepFrames(5);
    EXPECT_FLOAT_EQ(NearEnds(*generator).front(), -40);
    SetShovelZ(50.5f);
    StepFrames(1);
    EXPECT_FLOAT_EQ(NearEnds(*generator).front(), 10);
}

TEST_F(LevelSceneGeneratorSystemTest, PassedTerrainIsHiddenSoALongRunShowsAFewPiecesOnly) {
    Boot(-20, 100, 40);
    SetShovelZ(0);
    LevelSceneGeneratorSystem* generator = Start();
    int hidden = 0;
    for (float z = 0; z <= 1000; z += 2) {
        SetShovelZ(z);
        size_t before = generator->AllTerrainEntityList().size();
        StepFrames(1);
        if (generator->AllTerrainEntityList().size() < before) ++hidden;
        // Shown: the list, and at most the one piece on its way.
        const int listed = static_cast<int>(generator->AllTerrainEntityList().size());
        ASSERT_GE(Shown(EntityGroupName::SceneBackGround), listed) << "shovel at " << z;
        ASSERT_LE(Shown(EntityGroupName::SceneBackGround), listed + 1) << "shovel at " << z;
    }
    StepFrames(3);
    EXPECT_EQ(Shown(EntityGroupName::SceneBackGround), static_cast<int>(generator->AllTerrainEntityList().size()));
    // 40 behind to 100 ahead of 50-long pieces: never more than four at once.
    EXPECT_LE(Shown(EntityGroupName::SceneBackGround), 4);
    EXPECT_GE(hidden, 18);
}

TEST_F(LevelSceneGeneratorSystemTest, WithoutAGameSettingNothingIsLaidAndNothingCompletes) {
    ASSERT_TRUE(StepUntilShovel());  // no setting system at all
    auto generator = std::make_shared<LevelSceneGeneratorSystem>();
    SystemEntry::AddSystem(generator);
    generator->LoadInitialLevelScene([this] { ++completions; });
    StepFrames(10);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(generator->AllTerrainEntityList().empty());
}

TEST_F(LevelSceneGeneratorSystemTest, RemovalHidesEveryTerrain) {
    Boot(-20, 100, 40);
    SetShovelZ(0);
    Start();
    EXPECT_EQ(Shown(EntityGroupName::SceneBackGround), 3);
    SystemEntry::RemoveSystem(SystemID::LevelSceneGeneratorSystem);
    StepFrames(2);
    EXPECT_EQ(Shown(EntityGroupName::SceneBackGround), 0);
}

}  // namespace
