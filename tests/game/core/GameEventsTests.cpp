/*
 * Pins the ids and names of game events, the delay between firing and delivery, and the reuse of
 * event records. The tests fire pooled records through Framework::Event(), then step a frame,
 * which delivers them and returns them to the pool with their values cleared. A record that was
 * fired is therefore not released by the test as well.
 */
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

using namespace game;
using curlwood::test::GameFixture;
using curlwood::test::RecordingListener;

using GameEventsTest = GameFixture;

TEST_F(GameEventsTest, IdsAndNamesAreFixed) {
    struct Case {
        int id;
        int recordId;
        const char* name;
    } cases[] = {
        {GameEventID::OnFormOpened, OnFormOpenedEventArgs::EventID, "OnFormOpened"},
        {GameEventID::OnPlayerTouchDown, OnPlayerTouchDownEventArgs::EventID, "OnPlayerTouchDown"},
        {GameEventID::OnRollGenerated, OnRollGeneratedEventArgs::EventID, "OnRollGenerated"},
        {GameEventID::OnGameReady, OnGameReadyEventArgs::EventID, "OnGameReady"},
        {GameEventID::OnScoreUpdated, OnScoreUpdatedEventArgs::EventID, "OnScoreUpdated"},
        {GameEventID::OnLevelPassed, OnLevelPassedEventArgs::EventID, "OnLevelPassed"},
    };
    // Literal ids in the order of the cases: if GameEventID and a record both moved
    // OnRollGenerated from 6 to 7, comparing the two with each other would still pass.
    int expected[] = {1, 3, 6, 10, 15, 17};
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].id, expected[i]);
        EXPECT_EQ(cases[i].recordId, expected[i]);
        EXPECT_STREQ(GameEventID::Name(cases[i].id), cases[i].name);
    }
    // An id without a name gives an empty string, not null; EXPECT_STREQ tells them apart.
    EXPECT_STREQ(GameEventID::Name(0), "");
    EXPECT_STREQ(GameEventID::Name(18), "");
}

TEST_F(GameEventsTest, QueuedUntilTheFrameDispatchesInFiringOrder) {
    RecordingListener rec;
    Framework::Event()->Fire(this, OnGameStartedEventArgs::Create());
    Framework::Event()->Fire(this, OnScoreUpdatedEventArgs::Create(3, 10));
    EXPECT_TRUE(rec.Names().empty());
    StepFrames(1);
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"OnGameStarted", "OnScoreUpdated"}));
}

TEST_F(GameEventsTest, ReusedRecordCarriesOnlyItsNewValues) {
    auto* a = OnScoreUpdatedEventArgs::Create(5, 50);
    Framework::Event()->Fire(this, a);
    StepFrames(1);
    EXPECT_EQ(a->scoreThisRoll, 0);
    EXPECT_EQ(a->totalScore, 0);
    auto* b = OnScoreUpdatedEventArgs::Create(1, 2);
    // The equal address proves the reuse, so the checks below read the same memory that once held
    // 5 and 50.
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->scoreThisRoll, 1);
    EXPECT_EQ(b->totalScore, 2);
    // b was never fired, so no dispatch hands it back.
    framework::ReferencePool::Release(b);
    auto* block = OnBlockBrokenEventArgs::Create({1, 2, 3});
    Framework::Event()->Fire(this, block);
    StepFrames(1);
    EXPECT_EQ(block->blockPosition, engine::Vector3(0, 0, 0));
}
