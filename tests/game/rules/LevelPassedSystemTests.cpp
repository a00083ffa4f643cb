// The level pass: the saved level moves on and the better best score is
// kept, the victory is reported, the result form opens, and its next button
// fades out and loads the next level, after an interstitial when the level
// just passed is odd and at least 3.
#include "game/rules/LevelPassedSystem.h"
#include "game/rules/ScoreSystem.h"
#include "game/ui/LevelPassedForm.h"
#include "tests/game/rules/RulesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class LevelPassedSystemTest : public curlwood::test::RulesFixture {
protected:
    /// A run at `level` that scored `total`, passed.
    std::shared_ptr<LevelPassedSystem> Pass(int level, int total, bool withScore = true) {
        SetLevel(level);
        if (withScore) {
            auto score = std::make_shared<ScoreSystem>();
            SystemEntry::AddSystem(score);
            score->IncreaseScore(total);
        }
        auto passed = std::make_shared<LevelPassedSystem>();
        SystemEntry::AddSystem(passed);
        for (int i = 0; i < 120 && !UIUtility::IsFormOpened(FormType::LevelPassedForm); ++i) StepFrames(1);
        return passed;
    }
    GameDataSystem::GameData Saved() const { return GameDataSystem(dataFolder.Root()).Data(); }
};

TEST_F(LevelPassedSystemTest, TheLevelMovesOnAndOnlyABetterTotalReplacesTheBestScore) {
    struct Case {
        int best;
        int total;
        int savedBest;
    };
    const Case cases[] = {
        {1000, 300, 1000},  // lower: the best stays, the level still rises and is saved
        {1000, 1500, 1500},
        {0, 0, 0},
    };
    int level = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        data->Data().bestScore = c.best;
        auto passed = Pass(level, c.total);
        EXPECT_EQ(passed->CurrentLevel(), level);
        EXPECT_EQ(data->Data().level, level + 1);
        EXPECT_EQ(Saved().level, level + 1);
        EXPECT_EQ(Saved().bestScore, c.savedBest);
        // The result form is told what to count up to, and NEW BEST only when beaten.
        auto* form = UIUtility::GetForm<LevelPassedForm>(FormType::LevelPassedForm);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->openParameter.has_value());
        EXPECT_EQ(form->openParameter->score, c.total);
        EXPECT_EQ(form->openParameter->bestScore, c.savedBest);
        EXPECT_EQ(form->openParameter->newBest, c.total > c.best);
        SystemEntry::RemoveSystem(SystemID::ScoreSystem);
        SystemEntry::RemoveSystem(passed);
        UIUtility::CloseForm(FormType::LevelPassedForm);
        UIUtility::CloseForm(FormType::BlackBgForm);
        StepFrames(1);
        ++level;
    }
}

TEST_F(LevelPassedSystemTest, ThePassIsAnnouncedReportedAndShown) {
    Pass(7, 120);
    EXPECT_EQ(listener->Count("OnLevelPassed"), 1);
    EXPECT_TRUE(UIUtility::IsFormOpened(FormType::LevelPassedForm));
    EXPECT_TRUE(UIUtility::IsFormOpened(FormType::BlackBgForm));
    ASSERT_FALSE(attribution.sent.empty());
    const auto& victory = attribution.sent.back();
    EXPECT_EQ(victory.name, "Victory");
    EXPECT_EQ(ValueOf(victory.values, "Level"), "7");
}

TEST_F(LevelPassedSystemTest, WithoutTheScoreTheLevelStaysButThePassIsStillShown) {
    Pass(4, 0, false);
    EXPECT_EQ(data->Data().level, 4);
    EXPECT_EQ(listener->Count("OnLevelPassed"), 1);
    EXPECT_TRUE(UIUtility::IsFormOpened(FormType::LevelPassedForm));
}

TEST_F(LevelPassedSystemTest, AnInterstitialFollowsThePassOfOddLevelsFromThree) {
    struct Case {
        int level;
        bool interstitial;
    };
    const Case cases[] = {{1, false}, {2, false}, {3, true}, {7, true}, {8, false}, {9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        int shown = adService.Count("ShowInterstitial");
        auto passed = Pass(c.level, 10);
        passed->StartNextLevel();  // the result form's next button
        passed->StartNextLevel();  // a second tap while the fade runs changes nothing
        EXPECT_TRUE(passed->Avaliable());
        StepFor(LevelPassedSystem::kNextLevelFadeTime + 0.05);
        EXPECT_FALSE(passed->Avaliable());
        EXPECT_FALSE(UIUtility::IsFormOpened(FormType::LevelPassedForm));
        EXPECT_FALSE(UIUtility::IsFormOpened(FormType::BlackBgForm));
        EXPECT_EQ(adService.Count("ShowInterstitial") - shown, c.interstitial ? 1 : 0);
        EXPECT_EQ(UIUtility::IsUIBlockEnabled(), c.interstitial);  // the ad holds the touches
        if (c.interstitial) {
            adService.Notifications().interstitialHidden.Invoke("inter-unit");
            StepFor(0.6);
            EXPECT_FALSE(UIUtility::IsUIBlockEnabled());
        }
        SystemEntry::RemoveSystem(SystemID::ScoreSystem);
        StepFrames(1);
    }
}

}  // namespace
