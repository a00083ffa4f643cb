// The end of a run: the end roll's growth and throw move the camera and stop
// the shovel; the evaluation comes with the first bonus box, or 5 s after
// the throw, and the level pass 2 s after it; the end point passes at once.
#include "game/camera/CameraEntity.h"
#include "game/roll/Roll.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/rules/EndGameSystem.h"
#include "game/rules/LevelPassedSystem.h"
#include "game/rules/ScoreSystem.h"
#include "game/ui/LevelPassedForm.h"
#include "tests/game/rules/RulesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace game;

class EndGameSystemTest : public curlwood::test::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        SetLevel(3);
        SystemEntry::AddSystem(std::make_shared<ScoreSystem>());
        endGame = std::make_shared<EndGameSystem>();
        SystemEntry::AddSystem(endGame);
        StepFrames(1);
    }
    void TearDown() override {
        generator.reset();
        RulesFixture::TearDown();
    }
    /// A roll of the given kind starts to grow (its constructor fires the event).
    void GrowRoll(bool endRoll) {
        auto rollSetting = std::make_shared<RollGenerateSetting>();
        rollSetting->isEndRoll = endRoll;
        rollRoot = engine::GameObject::Create(endRoll ? "EndRoll" : "Roll");
        rollRoot->transform()->SetPosition(Shovel()->CachedTransform()->Position() +
                                           engine::Vector3(0, 0.5f, 0.5f));
        generator = std::make_unique<RollMeshGenerator>(rollRoot->transform(), rollSetting);
        StepFrames(2);
        generator->GenerateDegreeDelta(200);
    }
    /// Throws the growing roll as the shovel does.
    void Throw() {
        Roll* roll = generator->GenerateThrowOutRoll();
        generator.reset();
        Fire(OnRollGeneratedEventArgs::Create(roll));
        StepFrames(1);  // attachments settle
    }
    CameraEntity* Camera() const { return CommonUtility::GetCurrentCameraEntity(); }
    bool Passed() const { return SystemEntry::ContainSystem(SystemID::LevelPassSystem); }
    bool Evaluated() const { return !endGame->Avaliable(); }
    /// Steps until `done` (at most `limit` seconds); the game time it took.
    template <typename F>
    double TimeUntil(F done, double limit) {
        double start = Now();
        while (!done() && Now() - start < limit) StepFrames(1);
        return Now() - start;
    }

    std::shared_ptr<EndGameSystem> endGame;
    std::unique_ptr<RollMeshGenerator> generator;
    engine::GameObject* rollRoot = nullptr;
};

TEST_F(EndGameSystemTest, AnOrdinaryRollOrABoxBeforeTheEndPhaseChangesNothing) {
    GrowRoll(false);
    EXPECT_FALSE(endGame->EnterEndGame());
    Fire(OnPickCoinFromBonusBoxEventArgs::Create(5));
    Throw();
    EXPECT_FALSE(endGame->EndRollGenerated());
    StepFor(6);
    EXPECT_FALSE(Evaluated());
    EXPECT_TRUE(Camera()->ContainComponent(EntityComponentID::CameraFocusShovel));
    EXPECT_TRUE(Shovel()->ContainComponent(EntityComponentID::ShovelMovement));
}

TEST_F(EndGameSystemTest, TheEndRollPullsTheCameraBackAndItsThrowStopsTheShovel) {
    GrowRoll(true);
    StepFrames(1);
    EXPECT_TRUE(endGame->EnterEndGame());
    EXPECT_FALSE(Camera()->ContainComponent(EntityComponentID::CameraFocusShovel));
    EXPECT_TRUE(Camera()->ContainComponent(EntityComponentID::CameraFocusShovelWhenEnd));
    Throw();
    EXPECT_TRUE(endGame->EndRollGenerated());
    EXPECT_TRUE(Camera()->ContainComponent(EntityComponentID::CameraFocusRoll));
    EXPECT_FALSE(Camera()->ContainComponent(EntityComponentID::CameraFocusShovelWhenEnd));
    for (int id :
         {EntityComponentID::ShovelMovement, EntityComponentID::ShovelPare, EntityComponentID::ShovelInput,
          EntityComponentID::ShovelBlockWallCheck, EntityComponentID::ShovelBlockOnStickCheck})
        EXPECT_FALSE(Shovel()->ContainComponent(id)) << id;
    EXPECT_TRUE(Shovel()->ContainComponent(EntityComponentID::CoinChecker));  // coins still count
}

TEST_F(EndGameSystemTest, WithoutABoxTheEvaluationComes5sAfterTheThrowAndThePass2sLater) {
    GrowRoll(true);
    Throw();
    double evaluatedAfter = TimeUntil([&] { return Evaluated(); }, 10);
    EXPECT_NEAR(evaluatedAfter, 5.0, 2.5 * curlwood::test::kStep);
    EXPECT_FALSE(Camera()->ContainComponent(EntityComponentID::CameraFocusRoll));  // the camera stays put
    EXPECT_FALSE(Passed());
    double passedAfter = TimeUntil([&] { return Passed(); }, 5);
    EXPECT_NEAR(passedAfter, 2.0, 2.5 * curlwood::test::kStep);
    StepFrames(2);
    EXPECT_TRUE(UIUtility::IsFormOpened(FormType::LevelPassedForm));
    EXPECT_TRUE(UIUtility::IsFormOpened(FormType::BlackBgForm));
    EXPECT_EQ(listener->Count("OnLevelPassed"), 1);
}

TEST_F(EndGameSystemTest, ABoxOpened1sAfterTheThrowEvaluatesThenAndNotAgainAt5s) {
    GrowRoll(true);
    Throw();
    StepFor(1);
    Fire(OnPickCoinFromBonusBoxEventArgs::Create(8));
    EXPECT_TRUE(Evaluated());
    Fire(OnPickCoinFromBonusBoxEventArgs::Create(8));  // a second box: the system is gone
    double passedAfter = TimeUntil([&] { return Passed(); }, 5);
    EXPECT_NEAR(passedAfter, 2.0, 2.5 * curlwood::test::kStep);
    StepFor(6);
    EXPECT_EQ(listener->Count("OnLevelPassed"), 1);
    EXPECT_EQ(data->Data().level, 4);  // passed once
}

TEST_F(EndGameSystemTest, TheEndPointPassesAtOnce) {
    data->Data().coinCount += 17;  // picked during the run
    Fire(OnShovelReachLevelEndPointEventArgs::Create());
    EXPECT_TRUE(endGame->EnterEndGame());
    EXPECT_TRUE(Evaluated());
    EXPECT_TRUE(Passed());  // in the same dispatch, no 2 s wait
    StepFrames(2);
    EXPECT_EQ(listener->Count("OnLevelPassed"), 1);
    EXPECT_FALSE(Shovel()->ContainComponent(EntityComponentID::ShovelMovement));
    EXPECT_FALSE(Camera()->ContainComponent(EntityComponentID::CameraFocusShovel));
    // The result counts what this run won, not the player's whole purse.
    auto* form = UIUtility::GetForm<LevelPassedForm>(FormType::LevelPassedForm);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->openParameter.has_value());
    EXPECT_EQ(form->openParameter->coinsWon, 17);
}

}  // namespace
