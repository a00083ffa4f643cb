/*
 * Draws random segment names from lists filled by hand, and checks the error and empty string that
 * an unfilled list gives.
 */
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/LevelSegmentNames.h"

#include <gtest/gtest.h>

#include <set>

using namespace game;

TEST(LevelSegmentNames, ASingleNameIsAlwaysDrawnAndEveryNameOfALongerListComesUp) {
    // A fixed seed makes the 200 draws the same in each run, so none of the three names is missed
    // by chance.
    engine::Random::InitState(7);
    LevelSegmentNames names;
    names.endSegmentNameList = {"End"};
    names.normalSegmentNameList = {"WoodStick", "WoodStick_4", "WoodStick_Coin"};
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(names.GetRandomEndSegmentName(), "End");
        seen.insert(names.GetRandomNormalSegmentName());
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(LevelSegmentNames, AnEmptyListLogsAnErrorAndAnswersAnEmptyName) {
    engine::LogCapture log;
    LevelSegmentNames names;
    EXPECT_EQ(names.GetRandomSpecialSegmentName(), "");
    EXPECT_TRUE(log.Contains("specialSegmentNameList", engine::LogLevel::Error));
}
