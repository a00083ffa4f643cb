// Scoring: ticks worth level × multiplier while a roll grows, the
// multiplier rising every K ticks with its label on the roll, a throw or a
// break stopping it, and a broken block's flat bonus with its floating number.
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/rules/BreakScoreTextEntity.h"
#include "game/rules/ScoreMultipleTextEntity.h"
#include "game/rules/ScoreSystem.h"
#include "game/rules/VibrationSystem.h"
#include "tests/game/rules/RulesTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace game;

class ScoreSystemTest : public curlwood::test::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        ev = Framework::Event();
        ev->Subscribe(GameEventID::OnScoreUpdated,
                      framework::EventHandler::Bind<&ScoreSystemTest::OnScore>(this));
        // Driven by hand: each OnUpdate(period) is exactly one tick.
        score = std::make_shared<ScoreSystem>();
    }
    void TearDown() override {
        ev->Unsubscribe(GameEventID::OnScoreUpdated,
                        framework::EventHandler::Bind<&ScoreSystemTest::OnScore>(this));
        score.reset();
        generator.reset();
        RulesFixture::TearDown();
    }
    void OnScore(void*, const framework::GameEventArgs& e) {
        updates.push_back(static_cast<const OnScoreUpdatedEventArgs&>(e).totalScore);
    }
    /// A new growing roll (its constructor fires OnRollStartGenerate), heard and its label shown.
    void StartRoll() {
        rollRoot = engine::GameObject::Create("Roll");
        rollRoot->transform()->SetPosition({0, 1, 3});
        generator = std::make_unique<RollMeshGenerator>(rollRoot->transform(),
                                                        std::make_shared<RollGenerateSetting>());
        StepFrames(3);
    }
    void Tick(int n) {
        for (int i = 0; i < n; ++i) score->OnUpdate(1.0f / setting.ticksPerSecond);
    }
    ScoreMultipleTextEntity* Label() const { return score->CurrentScoreMultipleTextEntity(); }

    framework::EventComponent* ev = nullptr;
    std::shared_ptr<ScoreSystem> score;
    std::unique_ptr<RollMeshGenerator> generator;
    engine::GameObject* rollRoot = nullptr;
    std::vector<int> updates;
};

TEST_F(ScoreSystemTest, TicksAreWorthLevelTimesAMultiplierThatRisesEveryKTicks) {
    // K = 5 (the fixture's setting).
    struct Case {
        int level;
        int ticks;
        int total;
    };
    const Case cases[] = {
        {3, 10, 5 * 3 + 5 * 6},      // the multiplier steps after ticks 5 and 10
        {1, 11, 5 * 1 + 5 * 2 + 3},  // the 11th tick is worth x3
        {2, 4, 4 * 2},               // still x1
        {0, 6, 0},                   // no saved level: nothing counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level * 100 + c.ticks);
        SetLevel(c.level);
        score = std::make_shared<ScoreSystem>();
        updates.clear();
        StartRoll();
        ASSERT_TRUE(score->StartScoring());
        EXPECT_EQ(score->TotalScore(), 0);  // every run starts from 0
        Tick(c.ticks);
        StepFrames(1);
        EXPECT_EQ(score->TotalScore(), c.total);
        EXPECT_EQ(score->ScoreThisRoll(), c.total);
        ASSERT_EQ(updates.size(), static_cast<size_t>(c.ticks));  // one update per tick
        EXPECT_EQ(updates.back(), c.total);
        score->OnRemove();
    }
}

TEST_F(ScoreSystemTest, TheLabelShowsX2AfterTheFifthTickAndX3AfterTheTenth) {
    SetLevel(3);
    StartRoll();
    ScoreMultipleTextEntity* label = Label();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->multipleText, nullptr);
    EXPECT_FALSE(label->multipleText->Enabled());  // x1 is never shown
    Tick(4);
    EXPECT_FALSE(label->multipleText->Enabled());
    Tick(1);
    EXPECT_TRUE(label->multipleText->Enabled());
    EXPECT_EQ(label->multipleText->text, "x2");
    Tick(5);
    EXPECT_EQ(label->multipleText->text, "x3");
    // It rides just above the roll's outer surface.
    StepFrames(1);
    float top = 1 + generator->CurrentInnerRadius() + generator->CurrentThickness() + label->liftUpDistance;
    EXPECT_NEAR(label->CachedTransform()->Position().y, top, 1e-4);
    EXPECT_NEAR(label->CachedTransform()->Position().z, 3, 1e-4);
}

TEST_F(ScoreSystemTest, ARollThrownBeforeItsFirstTickScoresNothingAndItsLabelGoes) {
    SetLevel(3);
    StartRoll();
    ScoreMultipleTextEntity* label = Label();
    ASSERT_NE(label, nullptr);
    Fire(OnRollGeneratedEventArgs::Create(nullptr));
    EXPECT_FALSE(score->StartScoring());
    EXPECT_EQ(score->TotalScore(), 0);
    EXPECT_FALSE(label->Available());  // hidden, never enabled
    EXPECT_FALSE(label->multipleText->Enabled());
    Tick(3);
    EXPECT_EQ(score->TotalScore(), 0);
    EXPECT_TRUE(updates.empty());
}

TEST_F(ScoreSystemTest, ALabelStillLoadingWhenTheRollEndsIsNeverShown) {
    SetLevel(2);
    rollRoot = engine::GameObject::Create("Roll");
    generator =
        std::make_unique<RollMeshGenerator>(rollRoot->transform(), std::make_shared<RollGenerateSetting>());
    // Start and throw are heard in the same dispatch: the label request is cancelled at once.
    generator.reset();  // the throw destroys the generator before anyone hears of it
    ev->Fire(nullptr, OnRollGeneratedEventArgs::Create(nullptr));
    StepFrames(5);
    EXPECT_EQ(Label(), nullptr);
    EXPECT_FALSE(score->MultipleTextLoading());
    EXPECT_FALSE(score->StartScoring());
}

TEST_F(ScoreSystemTest, ABreakStopsTheTicksLikeAThrowAndTheNextRollStartsAtX1) {
    SetLevel(2);
    StartRoll();
    Tick(7);  // 5 × 2 + 2 × 4
    ASSERT_EQ(score->CurrentScoreMultiple(), 2);
    ScoreMultipleTextEntity* label = Label();
    Fire(OnShovelBrokenEventArgs::Create(nullptr));
    EXPECT_FALSE(score->StartScoring());
    EXPECT_EQ(score->CurrentScoreMultiple(), 1);
    EXPECT_FALSE(label->Available());
    Tick(5);
    EXPECT_EQ(score->TotalScore(), 18);
    EXPECT_EQ(score->ScoreThisRoll(), 18);  // kept until the next roll

    StartRoll();
    EXPECT_EQ(score->ScoreThisRoll(), 0);
    Tick(1);
    EXPECT_EQ(score->TotalScore(), 18 + 2);  // x1 again
}

TEST_F(ScoreSystemTest, ABrokenBlockAddsLevelTimesHundredOnceAndFloatsItsNumber) {
    SetLevel(4);
    const engine::Vector3 at{1, 2, 30};
    Fire(OnBlockBrokenEventArgs::Create(at));
    StepFrames(1);
    EXPECT_EQ(score->TotalScore(), 400);
    EXPECT_EQ(score->ScoreThisRoll(), 400);
    EXPECT_EQ(updates, std::vector<int>{400});
    EXPECT_EQ(score->CurrentScoreMultiple(), 1);  // no effect on the multiplier

    StepFrames(3);  // the number arrives
    BreakScoreTextEntity* text = nullptr;
    for (auto* t : engine::Registered<engine::TextMesh>::All())
        if (t->text == "400")
            text = dynamic_cast<BreakScoreTextEntity*>(
                t->transform()->Parent()->gameObject()->GetComponent<EntityLogic>());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->scoreText->overlay);  // drawn over the scene, where it broke
    EXPECT_NEAR(text->CachedTransform()->Position().y, 2, 0.2);
    StepFor(1.0);
    EXPECT_GT(text->CachedTransform()->Position().y, 2.5);  // rising
    EXPECT_LT(text->scoreText->color.a, 1);                 // fading
    StepFor(1.1);
    EXPECT_FALSE(text->Available());  // hidden after its 2 s
    EXPECT_NEAR(text->CachedTransform()->Position().y, 2 + 1.5, 1e-3);
}

// Ticks, the label riding on the roll and the buzzes, frame after frame:
// nothing is allocated once they are warm. (The frame of a multiplier step
// starts the label's punch tween, whose closures the tween layer allocates;
// that is once per step, not per frame, and is left out.)
TEST_F(ScoreSystemTest, AWarmScoringFrameAllocatesNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    SetLevel(3);
    SystemEntry::AddSystem(score);
    SystemEntry::AddSystem(std::make_shared<VibrationSystem>());
    StartRoll();
    ASSERT_NE(Label(), nullptr);
    StepFrames(120);  // warm: several ticks, steps and buzzes
    updates.reserve(1000);
    listener.reset();  // the recording's own list grows as it hears
    int before = score->TotalScore();
    long allocations = 0;
    int measured = 0;
    for (int i = 0; i < 120; ++i) {
        int multiple = score->CurrentScoreMultiple();
        long at = curlwood::test::AllocationCount();
        StepFrames(1);
        if (score->CurrentScoreMultiple() != multiple) continue;
        allocations += curlwood::test::AllocationCount() - at;
        ++measured;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(measured, 100);
    EXPECT_GT(score->TotalScore(), before);  // it did score meanwhile
}

}  // namespace
