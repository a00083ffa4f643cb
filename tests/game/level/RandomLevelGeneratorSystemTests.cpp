// The random segment generator: the run-then-special name pattern, the
// initial stretch from firstSegmentPositionZ, streaming only once a run has
// started, hiding by the near end, the end segment at progress 1 and the
// stop after it, and removal (also of a load still on its way).
#include "game/level/RandomLevelGeneratorSystem.h"
#include "tests/game/level/LevelGeneratorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace game;

class RandomLevelGeneratorSystemTest : public curlwood::test::LevelGeneratorFixture {
protected:
    /// Registers a generator and builds its initial stretch.
    RandomLevelGeneratorSystem* Start() {
        auto generator = std::make_shared<RandomLevelGeneratorSystem>();
        SystemEntry::AddSystem(generator);
        generator->LoadLevelInitialSegments([this] { ++completions; });
        EXPECT_TRUE(StepUntil([this] { return completions > 0; }));
        StepFrames(2);
        return generator.get();
    }
    static bool IsNormal(const std::string& n) { return n[0] == 'N'; }
    int completions = 0;
};

TEST_F(RandomLevelGeneratorSystemTest, NormalRunsOfTheDrawnLengthEachFollowedByASpecialSegment) {
    struct Case {
        int minRun, maxRun;
    };
    const Case cases[] = {
        {1, 1},  // strict alternation: normal, special, normal, ...
        {2, 4},  // runs of 2, 3 or 4 equal normal segments
        {3, 3},
    };
    Boot(0, 100, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minRun << ".." << c.maxRun);
        WriteGameSetting(0, 100, 40, c.minRun, c.maxRun);
        SystemEntry::RemoveSystem(SystemID::SettingLoadSystem);
        StepFrames(1);
        auto settings = std::make_shared<SettingLoadSystem>();
        SystemEntry::AddSystem(settings);
        bool loaded = false;
        settings->LoadSettings([&loaded] { loaded = true; });
        ASSERT_TRUE(StepUntil([&loaded] { return loaded; }));

        RandomLevelGeneratorSystem generator;  // a fresh pattern state
        std::vector<std::string> names;
        for (int i = 0; i < 200; ++i) names.push_back(generator.GetRandomSegmentName());
        ASSERT_TRUE(IsNormal(names[0]));  // a level always starts with a normal run
        std::vector<int> runs;
        size_t i = 0;
        while (i < names.size()) {
            size_t j = i;
            while (j < names.size() && IsNormal(names[j])) {
                EXPECT_EQ(names[j], names[i]) << "a run repeats one name, at " << j;
                ++j;
            }
            if (j == names.size()) break;  // the sequence was cut inside a run
            runs.push_back(static_cast<int>(j - i));
            EXPECT_FALSE(IsNormal(names[j])) << "a special segment closes the run, at " << j;
            i = j + 1;
            ASSERT_TRUE(i == names.size() || IsNormal(names[i])) << "never two specials, at " << i;
        }
        ASSERT_GT(runs.size(), 20u);
        for (int run : runs) {
            EXPECT_GE(run, c.minRun);
            EXPECT_LE(run, c.maxRun);
        }
        if (c.minRun != c.maxRun) {  // every length of the range turns up
            for (int n = c.minRun; n <= c.maxRun; ++n)
                EXPECT_NE(std::count(runs.begin(), runs.end(), n), 0) << n;
        }
    }
}

TEST_F(RandomLevelGeneratorSystemTest, TheInitialStretchStartsAtTheSettingAndEndsPastTheShowDistance) {
    Boot(-20, 100, 40);
    SetShovelZ(500);  // the initial stretch does not depend on the shovel
    auto generator = std::make_shared<RandomLevelGeneratorSystem>();
    SystemEntry::AddSystem(generator);
    std::vector<float> atCompletion;
    generator->LoadLevelInitialSegments([&] { atCompletion = NearEnds(generator->AllSegmentList()); });
    ASSERT_TRUE(StepUntil([&] { return !atCompletion.empty(); }));
    const auto& chain = generator->AllSegmentList();
    // N 30, S 20, N 30, S 20 ends at 80; one more normal reaches 110.
    EXPECT_EQ(atCompletion, (std::vector<float>{-20, 10, 30, 60, 80}));
    ExpectContiguous(chain);
    EXPECT_FLOAT_EQ(generator->SegmentsEndPositionZ(), 110);
    EXPECT_FALSE(generator->isLoadingInitialSegments);
}

TEST_F(RandomLevelGeneratorSystemTest, StreamsOnlyOnceTheRunHasStartedAndHidesByTheNearEnd) {
    Boot(-20, 100, 40);
    SetShovelZ(0);
    RandomLevelGeneratorSystem* generator = Start();
    ASSERT_EQ(generator->AllSegmentList().size(), 5u);

    SetShovelZ(15);  // the end (110) is within 100: a segment is due ...
    StepFrames(5);
    EXPECT_EQ(generator->AllSegmentList().size(), 5u);  // ... but without progress nothing comes

    AddProgress(0, 1000);
    ASSERT_TRUE(StepUntil([&] { return generator->AllSegmentList().size() == 6u; }));
    EXPECT_FLOAT_EQ(generator->AllSegmentList().back()->CachedTransform()->Position().z, 110);

    // The first segment's near end (−20) exactly the hide distance behind: hidden.
    SetShovelZ(20);
    StepFrames(1);
    EXPECT_FLOAT_EQ(generator->AllSegmentList().front()->CachedTransform()->Position().z, 10);
    StepFrames(3);  // 20 − 10 is short of 40: the next one stays
    EXPECT_FLOAT_EQ(generator->AllSegmentList().front()->CachedTransform()->Position().z, 10);

    // Far ahead: one hidden per frame, new ones still start where the chain ends.
    SetShovelZ(200);
    size_t before = generator->AllSegmentList().size();
    StepFrames(1);
    EXPECT_EQ(generator->AllSegmentList().size(), before - 1);  // one hidden, the new one not yet there
    StepFrames(60);
    ExpectContiguous(generator->AllSegmentList());
    EXPECT_GE(generator->AllSegmentList().front()->CachedTransform()->Position().z, 200 - 40 - 30);
    EXPECT_GT(generator->SegmentsEndPositionZ(), 300);
}

TEST_F(RandomLevelGeneratorSystemTest, PassedSegmentsAreHiddenSoALongRunShowsAFewOnly) {
    Boot(-20, 100, 40);
    SetShovelZ(0);
    RandomLevelGeneratorSystem* generator = Start();
    // The test scene's own stretch stays shown throughout; count past it.
    const int others = Shown(EntityGroupName::LevelSegment) - static_cast<int>(generator->AllSegmentList().size());
    AddProgress(0, 1e6f);
    for (float z = 0; z <= 1000; z += 2) {
        SetShovelZ(z);
        StepFrames(1);
        // Shown: the chain, and at most the one segment on its way.
        const int chained = static_cast<int>(generator->AllSegmentList().size());
        ASSERT_GE(Shown(EntityGroupName::LevelSegment) - others, chained) << "shovel at " << z;
        ASSERT_LE(Shown(EntityGroupName::LevelSegment) - others, chained + 1) << "shovel at " << z;
    }
    EXPECT_GT(generator->SegmentsEndPositionZ(), 1000);
    // 40 behind to 100 ahead, segments 20 to 30 long: a handful, not the whole kilometre.
    EXPECT_LE(generator->AllSegmentList().size(), 9u);
    EXPECT_GE(generator->AllSegmentList().front()->CachedTransform()->Position().z, 1000 - 40 - 30);
}

TEST_F(RandomLevelGeneratorSystemTest, ProgressOfExactlyOneBringsTheEndSegmentAndStopsEverything) {
    Boot(-20, 100, 40);
    SetShovelZ(0);
    RandomLevelGeneratorSystem* generator = Start();
    AddProgress(10, 10);  // exactly 1
    SetShovelZ(15);
    ASSERT_TRUE(StepUntil([&] { return generator->AllSegmentList().size() == 6u; }));
    EXPECT_EQ(Names(generator->AllSegmentList()).back(), "E1");
    EXPECT_TRUE(generator->StopLoadNewSegment());

    auto before = NearEnds(generator->AllSegmentList());
    SetShovelZ(400);  // far past everything: nothing loads, nothing is hidden
    StepFrames(30);
    EXPECT_EQ(NearEnds(generator->AllSegmentList()), before);
}

// The end comes right after the stick that completes the level, not a whole
// look-ahead later, and the bar is full as the shovel reaches it.
TEST_F(RandomLevelGeneratorSystemTest, TheEndFollowsTheStickThatCompletesTheLevelAndTheBarFillsOnTheWayToIt) {
    struct Case {
        float pared, need;
        bool endNext;
    };
    const Case cases[] = {
        {50, 140, true},    // 50 pared + 95 laid ahead make up 140
        {50, 146, false},   // one short: another segment first
        {0, 95, true},      // exactly what lies ahead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pared << " pared of " << c.need);
        Boot(-20, 100, 40);
        SetShovelZ(0);
        RandomLevelGeneratorSystem* generator = Start();
        LevelProgressSystem* progress = AddProgress(c.pared, c.need);
        SetShovelZ(15);  // 95 of stick ahead, and a segment due
        ASSERT_TRUE(StepUntil([&] { return generator->AllSegmentList().size() == 6u; }));
        EXPECT_EQ(Names(generator->AllSegmentList()).back() == "E1", c.endNext);
        EXPECT_EQ(generator->StopLoadNewSegment(), c.endNext);
        if (!c.endNext) {
            EXPECT_FLOAT_EQ(progress->CurrentLevelProgress(), c.pared / c.need);
        } else {
            // The bar runs on from where it was with the way to the end, full there.
            EXPECT_NEAR(progress->CurrentLevelProgress(), c.pared / c.need, 1e-4);
            SetShovelZ(62.5f);
            EXPECT_NEAR(progress->CurrentLevelProgress(), c.pared / c.need + (1 - c.pared / c.need) * 0.5f, 1e-4);
            SetShovelZ(110);
            EXPECT_NEAR(progress->CurrentLevelProgress(), 1, 1e-4);
        }
        TearDown();
        SetUp();
        completions = 0;
    }
}

TEST_F(RandomLevelGeneratorSystemTest, RemovalHidesTheChainAndALoadArrivingLaterIsHidden) {
    Boot(-20, 100, 40);
    SetShovelZ(0);
    RandomLevelGeneratorSystem* generator = Start();
    int shownBefore = Shown(EntityGroupName::LevelSegment);
    AddProgress(0, 1000);
    SetShovelZ(15);
    ASSERT_TRUE(StepUntil([&] { return generator->isLoadingSegment; }));  // a request on its way
    SystemEntry::RemoveSystem(SystemID::RandomLevelGeneratorSystem);
    StepFrames(10);
    // The five of the chain are hidden, and so is the late one.
    EXPECT_EQ(Shown(EntityGroupName::LevelSegment), shownBefore - 5);
}

}  // namespace
