// The wood-stick generator of levels 1 and 2: the chain from z = −500, the
// initial stretch measured from z = 0, streaming before the run starts,
// hiding one segment per frame, and the end segment at progress 1.
#include "game/level/InfinityWoodStickLevelGeneratorSystem.h"
#include "tests/game/level/LevelGeneratorFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class InfinityWoodStickLevelGeneratorSystemTest : public curlwood::test::LevelGeneratorFixture {
protected:
    InfinityWoodStickLevelGeneratorSystem* Start(std::vector<float>* atCompletion = nullptr) {
        auto generator = std::make_shared<InfinityWoodStickLevelGeneratorSystem>();
        SystemEntry::AddSystem(generator);
        InfinityWoodStickLevelGeneratorSystem* g = generator.get();
        generator->LoadLevelInitialSegments([this, g, atCompletion] {
            ++completions;
            if (atCompletion) *atCompletion = NearEnds(g->AllSegmentList());
        });
        EXPECT_TRUE(StepUntil([this] { return completions > 0; }));
        return g;
    }
    int completions = 0;
};

TEST_F(InfinityWoodStickLevelGeneratorSystemTest, TheChainStartsAtMinusFiveHundredAndPassesTheShowDistance) {
    Boot(-20, 100, 40);  // firstSegmentPositionZ is the random generator's, not this one's
    SetShovelZ(0);
    std::vector<float> initial;
    InfinityWoodStickLevelGeneratorSystem* generator = Start(&initial);
    // 60-long sticks from −500: the eleventh ends at 160, the first past 100.
    ASSERT_EQ(initial.size(), 11u);
    EXPECT_FLOAT_EQ(initial.front(), -500);
    EXPECT_FLOAT_EQ(initial.back(), 100);
    EXPECT_TRUE(generator->isInitialLoadComplete);
    EXPECT_FALSE(generator->isLoadingSegment);
    for (const std::string& n : Names(generator->AllSegmentList())) EXPECT_EQ(n, "WoodStick");
}

TEST_F(InfinityWoodStickLevelGeneratorSystemTest, HidesOnePerFrameAndStreamsBeforeTheRunStarts) {
    Boot(-20, 100, 40);
    SetShovelZ(0);
    InfinityWoodStickLevelGeneratorSystem* generator = Start();
    // Near ends −500 … −80 are at least 40 behind the shovel: eight to go, one per frame.
    size_t start = generator->AllSegmentList().size();
    StepFrames(1);
    EXPECT_EQ(generator->AllSegmentList().size(), start - 1);
    StepFrames(10);
    EXPECT_FLOAT_EQ(generator->AllSegmentList().front()->CachedTransform()->Position().z, -20);

    // No level progress system (before the run) and still the stick streams on.
    ASSERT_EQ(SystemEntry::GetSystem(SystemID::LevelProgressSystem), nullptr);
    float end = generator->SegmentsEndPositionZ();
    SetShovelZ(end - 100);  // exactly the show distance ahead
    ASSERT_TRUE(StepUntil([&] { return generator->SegmentsEndPositionZ() > end; }));
    EXPECT_EQ(Names(generator->AllSegmentList()).back(), "WoodStick");
    ExpectContiguous(generator->AllSegmentList());
}

TEST_F(InfinityWoodStickLevelGeneratorSystemTest, ProgressOfOneAppendsTheEndSegmentAndStops) {
    Boot(-20, 100, 40);
    SetShovelZ(0);
    InfinityWoodStickLevelGeneratorSystem* generator = Start();
    AddProgress(30, 20);  // past the goal: 1.5
    SetShovelZ(generator->SegmentsEndPositionZ() - 50);
    ASSERT_TRUE(StepUntil([&] { return Names(generator->AllSegmentList()).back() == "E1"; }));
    EXPECT_TRUE(generator->StopLoadNewSegment());
    auto chain = NearEnds(generator->AllSegmentList());
    SetShovelZ(2000);
    StepFrames(20);
    EXPECT_EQ(NearEnds(generator->AllSegmentList()), chain);
}

}  // namespace
