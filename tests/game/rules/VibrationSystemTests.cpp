// Vibration: at most one buzz per interval while points come in, none while
// the saved switch is off, and the switch read from the save of an earlier run.
#include "engine/platform/Device.h"
#include "game/rules/VibrationSystem.h"
#include "tests/game/rules/RulesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class VibrationSystemTest : public curlwood::test::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        vibration = std::make_shared<VibrationSystem>();
        SystemEntry::AddSystem(vibration);
        StepFrames(1);
    }
    /// A score update every 0.1 s (6 frames) for `seconds`; the game time of each buzz.
    std::vector<double> ScoreUpdatesFor(double seconds) {
        std::vector<double> buzzes;
        double end = Now() + seconds;
        while (Now() + 1e-9 < end) {
            int before = engine::Device::VibrationCount();
            Fire(OnScoreUpdatedEventArgs::Create(1, 1));  // heard in this frame
            if (engine::Device::VibrationCount() > before) buzzes.push_back(Now());
            StepFrames(5);
        }
        return buzzes;
    }
    std::shared_ptr<VibrationSystem> vibration;
};

TEST_F(VibrationSystemTest, BuzzesAtMostOncePerIntervalWhilePointsComeIn) {
    StepFor(1.0);  // past the first interval since start
    std::vector<double> buzzes = ScoreUpdatesFor(3.0);
    // Updates 0.1 s apart, interval 0.5: every fifth update buzzes.
    ASSERT_GE(buzzes.size(), 5u);
    ASSERT_LE(buzzes.size(), 7u);
    for (size_t i = 1; i < buzzes.size(); ++i) {
        EXPECT_GE(buzzes[i] - buzzes[i - 1], 0.5 - 1e-6);
        EXPECT_LT(buzzes[i] - buzzes[i - 1], 0.6 + 1e-6);  // the first update past the interval
    }
    EXPECT_FLOAT_EQ(vibration->LastVibrationTime(), static_cast<float>(buzzes.back()));
}

TEST_F(VibrationSystemTest, TheFirstBuzzWaitsUntilGameTimeReachesTheInterval) {
    // The fixture's start-up took some frames; a fresh system's last buzz is at 0.
    ASSERT_LT(Now(), setting.vibrationInterval + 0.6);
    std::vector<double> buzzes = ScoreUpdatesFor(1.0);
    ASSERT_FALSE(buzzes.empty());
    EXPECT_GE(buzzes.front(), setting.vibrationInterval - 1e-6);
}

TEST_F(VibrationSystemTest, NothingWhileTheSwitchIsOffAndTheSwitchComesBackWithTheSave) {
    StepFor(1.0);
    data->Data().vibrationOn = false;
    ASSERT_TRUE(data->SaveData());
    EXPECT_TRUE(ScoreUpdatesFor(2.0).empty());
    EXPECT_EQ(vibration->LastVibrationTime(), 0);

    // The next start of the program reads the switch from the save.
    SystemEntry::RemoveSystem(data);
    StepFrames(1);
    auto again = std::make_shared<GameDataSystem>(dataFolder.Root());
    EXPECT_FALSE(again->Data().vibrationOn);
    SystemEntry::AddSystem(again);
    StepFrames(1);
    EXPECT_TRUE(ScoreUpdatesFor(1.0).empty());

    again->Data().vibrationOn = true;
    EXPECT_FALSE(ScoreUpdatesFor(1.0).empty());
}

TEST_F(VibrationSystemTest, RemovedItHearsNothing) {
    StepFor(1.0);
    SystemEntry::RemoveSystem(vibration);
    StepFrames(1);
    EXPECT_TRUE(ScoreUpdatesFor(1.0).empty());
}

}  // namespace
