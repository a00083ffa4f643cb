// The game procedure: the start-up sequence and its level thresholds, the
// run start on touch, and the restart/reload sequence.
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "framework/procedure/ProcedureComponent.h"
#include "game/camera/CameraEntity.h"
#include "game/core/CommonUtility.h"
#include "game/core/SystemEntry.h"
#include "game/data/DataFolder.h"
#include "game/data/GameDataSystem.h"
#include "game/flow/ProcedureGame.h"
#include "game/flow/ProcedureLaunch.h"
#include "game/shovel/ShovelEntity.h"
#include "game/ui/FormType.h"
#include "game/ui/UIUtility.h"
#include "tests/game/flow/ProcedureGameFixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using namespace game;
using curlwood::test::ProcedureGameTest;

TEST_F(ProcedureGameTest, StartUpFollowsTheLevelThresholds) {
    struct Case {
        int level;
        bool woodStick;  // else the random generator
        bool moving;     // the shovel moves before the run starts
        bool controlTip;
    };
    const Case cases[] = {
        {1, true, true, true},     // the first level: wood stick, moving, control tip
        {2, true, true, false},    // still wood stick and moving, no tip
        {3, false, false, false},  // from 3: random generator, shovel at rest
        {12, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EngineFixture::TearDown();
        EngineFixture::SetUp();
        Boot(c.level);
        ASSERT_TRUE(StepUntilReady(1));
        ASSERT_NE(Game(), nullptr);
        EXPECT_EQ(CommonUtility::CurrentLevel(), c.level);
        EXPECT_EQ(SystemEntry::ContainSystem(SystemID::InfinityWoodStickLevelGeneratorSystem), c.woodStick);
        EXPECT_EQ(SystemEntry::ContainSystem(SystemID::RandomLevelGeneratorSystem), !c.woodStick);
        EXPECT_TRUE(SystemEntry::ContainSystem(SystemID::LevelSceneGeneratorSystem));
        EXPECT_TRUE(SystemEntry::ContainSystem(SystemID::TableSystem));
        EXPECT_TRUE(SystemEntry::ContainSystem(SystemID::VibrationSystem));
        EXPECT_EQ(ShovelMoving(), c.moving);
        EXPECT_EQ(UIUtility::IsFormOpened(FormType::ControlTipForm), c.controlTip);
        EXPECT_FALSE(UIUtility::IsFormOpened(FormType::LoadingForm));
        for (int form :
             {FormType::TitleForm, FormType::ControlForm, FormType::SettingButtonForm, FormType::CoinInfoForm,
              FormType::ScoreForm, FormType::LevelProgressForm, FormType::MaskForm})
            EXPECT_TRUE(UIUtility::IsFormOpened(form)) << form;
        ASSERT_NE(CommonUtility::GetCurrentCameraEntity(), nullptr);
        EXPECT_TRUE(
            CommonUtility::GetCurrentCameraEntity()->ContainComponent(EntityComponentID::CameraFocusShovel));
        EXPECT_FALSE(CommonUtility::IsGameStarted());
        EXPECT_EQ(listener->Count("OnGameStarted"), 0);
        // The shovel faces down the level.
        EXPECT_NEAR(CommonUtility::GetCurrentShovelEntity()->CachedTransform()->Forward().z, 1, 1e-5);
        listener.reset();
    }
}

TEST_F(ProcedureGameTest, APlayedLevelIsUsedAndTheSaveIsLeftAlone) {
    Boot(7, true, 2);
    std::string saved = GameDataSystem::Serialize(GameDataSystem::GameData{7, 0, 0, true});
    ASSERT_TRUE(StepUntilReady(1));
    EXPECT_EQ(CommonUtility::CurrentLevel(), 2);
    EXPECT_TRUE(SystemEntry::ContainSystem(SystemID::InfinityWoodStickLevelGeneratorSystem));
    EXPECT_TRUE(ShovelMoving());  // level 2's ready state
    Touch();
    std::ifstream in(dataFolder.Root() / "save.config");
    std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, saved);
}

TEST_F(ProcedureGameTest, AFreshStartWritesNoSaveFile) {
    Boot(0, false);
    ASSERT_TRUE(StepUntilReady(1));
    EXPECT_EQ(CommonUtility::CurrentLevel(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dataFolder.Root()));
}

TEST_F(ProcedureGameTest, ATouchStartsTheRunOnce) {
    Boot(3);
    ASSERT_TRUE(StepUntilReady(1));
    EXPECT_FALSE(ShovelMoving());
    Touch();
    EXPECT_TRUE(CommonUtility::IsGameStarted());
    EXPECT_EQ(listener->Count("OnGameStarted"), 1);
    for (int id : {SystemID::ScoreSystem, SystemID::LevelProgressSystem, SystemID::EndGameSystem,
                   SystemID::GeneratedRollManageSystem})
        EXPECT_TRUE(SystemEntry::ContainSystem(id)) << id;
    EXPECT_TRUE(ShovelMoving());  // the run's components
    Touch();                      // a second touch does not start again
    EXPECT_EQ(listener->Count("OnGameStarted"), 1);
}

TEST_F(ProcedureGameTest, RestartOnLevelThreeReloadsAndStartsWithoutATouch) {
    Boot(3);
    ASSERT_TRUE(StepUntilReady(1));
    Touch();
    ShovelEntity* oldShovel = CommonUtility::GetCurrentShovelEntity();
    ASSERT_NE(oldShovel, nullptr);

    CommonUtility::RestartGame();
    EXPECT_EQ(CommonUtility::GetCurrentShovelEntity(), nullptr);
    EXPECT_EQ(CommonUtility::GetCurrentCameraEntity(), nullptr);
    EXPECT_FALSE(oldShovel->Available());  // hidden
    StepFrames(1);
    for (int id : {SystemID::ScoreSystem, SystemID::LevelProgressSystem, SystemID::EndGameSystem,
                   SystemID::RandomLevelGeneratorSystem, SystemID::LevelSceneGeneratorSystem,
                   SystemID::GeneratedRollManageSystem})
        EXPECT_FALSE(SystemEntry::ContainSystem(id)) << id;
    // The reload does not touch the start-up systems and forms.
    EXPECT_TRUE(SystemEntry::ContainSystem(SystemID::VibrationSystem));
    EXPECT_TRUE(SystemEntry::ContainSystem(SystemID::TableSystem));

    ASSERT_TRUE(StepUntilReady(2));
    EXPECT_EQ(CommonUtility::GetCurrentShovelEntity(), oldShovel);  // the hidden instance, shown again
    EXPECT_TRUE(oldShovel->Available());
    EXPECT_TRUE(SystemEntry::ContainSystem(SystemID::RandomLevelGeneratorSystem));
    EXPECT_TRUE(CommonUtility::IsGameStarted());
    StepFrames(2);
    EXPECT_EQ(listener->Count("OnGameStarted"), 2);
}

/// Game events heard between the n-th and the (n+1)-th OnGameReady (n = 0: before the first).
std::vector<std::string> HeardBeforeReady(const std::vector<std::string>& names, int n) {
    std::vector<std::string> out;
    int ready = 0;
    for (const std::string& name : names) {
        if (name == "OnGameReady" && ++ready > n) break;
        if (ready == n) out.push_back(name);
    }
    return out;
}

int CountOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// A finger on the screen every frame through a whole reload: nothing starts
// before the reload is ready, and the run that follows (by a touch on level
// 1, by the reload itself on level 3) starts once, with every run-time
// component on the shown shovel and no error.
TEST_F(ProcedureGameTest, TouchesDuringAReloadStartNoRun) {
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        EngineFixture::TearDown();
        EngineFixture::SetUp();
        Boot(level);
        ASSERT_TRUE(StepUntilReady(1));
        Touch();
        ASSERT_EQ(listener->Count("OnGameStarted"), 1);
        engine::LogCapture log;
        CommonUtility::RestartGame();
        for (int i = 0; i < 600 && listener->Count("OnGameReady") < 2; ++i) {
            Framework::Event()->Fire(nullptr, OnPlayerTouchDownEventArgs::Create());
            StepFrames(1);
        }
        ASSERT_EQ(listener->Count("OnGameReady"), 2);
        Touch();
        EXPECT_EQ(CountOf(HeardBeforeReady(listener->Names(), 1), "OnGameStarted"), 1);  // the first run's
        EXPECT_EQ(listener->Count("OnGameStarted"), 2);
        EXPECT_TRUE(CommonUtility::IsGameStarted());
        ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
        ASSERT_NE(shovel, nullptr);
        for (int id : {EntityComponentID::ShovelMovement, EntityComponentID::ShovelBlockWallCheck,
                       EntityComponentID::CoinChecker, EntityComponentID::ShovelBlockOnStickCheck,
                       EntityComponentID::ShovelLevelEndPointCheck})
            EXPECT_TRUE(shovel->ContainComponent(id)) << id;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        listener.reset();
    }
}

// As a player meets it: the pass or revive flow covers the screen, the
// reload runs under the black mask, and a finger on the screen meanwhile
// reaches nothing below the mask; once it has lifted, the control form takes
// touches again.
TEST_F(ProcedureGameTest, TheBlackMaskSwallowsFingersDuringAReload) {
    Boot(1);
    ASSERT_TRUE(StepUntilReady(1));
    const engine::Vector2 finger = engine::Canvas::ScreenSize() * engine::Vector2(0.5f, 0.3f);
    auto tap = [&] {
        engine::EventSystem::FeedPointer(0, engine::PointerPhase::Down, finger);
        engine::EventSystem::FeedPointer(0, engine::PointerPhase::Up, finger);
    };
    StepSeconds(0.3f);  // start-up's mask fades out
    tap();
    StepFrames(2);
    ASSERT_EQ(listener->Count("OnPlayerTouchDown"), 1);  // the control form hears a finger
    UIUtility::ShowBlackMask(0.2f);
    StepSeconds(0.25f);
    CommonUtility::RestartGame();
    const int before = listener->Count("OnPlayerTouchDown");
    StepFrames(1);  // the reload has begun
    for (int i = 0; i < 600 && !CommonUtility::CanPlayStart(); ++i) {
        tap();
        StepFrames(1);
    }
    ASSERT_TRUE(CommonUtility::CanPlayStart());
    StepFrames(2);
    ASSERT_EQ(listener->Count("OnGameReady"), 2);
    EXPECT_EQ(listener->Count("OnPlayerTouchDown"), before);
    // Ready: the mask is still fading out, but the game is the finger's again.
    tap();
    StepFrames(2);
    EXPECT_EQ(listener->Count("OnPlayerTouchDown"), before + 1);
}

TEST_F(ProcedureGameTest, TouchesWhileStartingUpStartNoRun) {
    Boot(3);
    for (int i = 0; i < 600 && listener->Count("OnGameReady") < 1; ++i) {
        Framework::Event()->Fire(nullptr, OnPlayerTouchDownEventArgs::Create());
        StepFrames(1);
    }
    ASSERT_EQ(listener->Count("OnGameReady"), 1);
    EXPECT_EQ(CountOf(HeardBeforeReady(listener->Names(), 0), "OnGameStarted"), 0);
    EXPECT_GT(CountOf(HeardBeforeReady(listener->Names(), 0), "OnPlayerTouchDown"), 10);
    Touch();
    EXPECT_EQ(listener->Count("OnGameStarted"), 1);
}

// The entity manager hands the hidden shovel and camera back; wherever the
// last run left them, the next run starts them at the start of the level.
TEST_F(ProcedureGameTest, AShovelAndCameraShownAgainStartAtTheirStartPose) {
    Boot(3);
    ASSERT_TRUE(StepUntilReady(1));
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    CameraEntity* camera = CommonUtility::GetCurrentCameraEntity();
    ASSERT_NE(shovel, nullptr);
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 shovelStart = shovel->CachedTransform()->Position();
    const engine::Vector3 cameraStart = camera->CachedTransform()->Position();
    Touch();
    StepFrames(120);
    ASSERT_GT(shovel->CachedTransform()->Position().z, shovelStart.z + 2);  // it ran down the level
    // Turned off its course as well, to see the rotation come back too.
    shovel->CachedTransform()->SetRotation(engine::Euler({0, 30, 0}));

    CommonUtility::RestartGame();
    for (int i = 0; i < 600 && listener->Count("OnGameReady") < 2; ++i) StepFrames(1);
    ASSERT_EQ(listener->Count("OnGameReady"), 2);
    ASSERT_EQ(CommonUtility::GetCurrentShovelEntity(), shovel);  // the same instances, shown again
    ASSERT_EQ(CommonUtility::GetCurrentCameraEntity(), camera);
    // The reload on level 3 starts the run at once; a frame of movement at most.
    EXPECT_NEAR(engine::Distance(shovel->CachedTransform()->Position(), shovelStart), 0, 0.2f);
    EXPECT_NEAR(shovel->CachedTransform()->Forward().z, 1, 1e-5);
    EXPECT_NEAR(engine::Distance(camera->CachedTransform()->Position(), cameraStart), 0, 0.2f);
}

TEST_F(ProcedureGameTest, RestartOnLevelOneWaitsForATouchWithTheShovelMoving) {
    Boot(1);
    ASSERT_TRUE(StepUntilReady(1));
    Touch();
    UIUtility::CloseForm(FormType::ControlTipForm);
    CommonUtility::RestartGame();
    ASSERT_TRUE(StepUntilReady(2));
    EXPECT_FALSE(CommonUtility::IsGameStarted());
    EXPECT_TRUE(ShovelMoving());
    EXPECT_FALSE(UIUtility::IsFormOpened(FormType::ControlTipForm));  // not reopened
    EXPECT_EQ(listener->Count("OnGameStarted"), 1);
}

TEST_F(ProcedureGameTest, RestartAcrossTheThresholdSwapsTheGenerator) {
    Boot(2);
    ASSERT_TRUE(StepUntilReady(1));
    Touch();
    SystemEntry::GetSystem<GameDataSystem>(SystemID::GameDataSystem)->Data().level =
        3;  // the pass flow's advance
    CommonUtility::RestartGame();
    ASSERT_TRUE(StepUntilReady(2));
    EXPECT_FALSE(SystemEntry::ContainSystem(SystemID::InfinityWoodStickLevelGeneratorSystem));
    EXPECT_TRUE(SystemEntry::ContainSystem(SystemID::RandomLevelGeneratorSystem));
    EXPECT_TRUE(CommonUtility::IsGameStarted());
}

TEST_F(ProcedureGameTest, CommonUtilityAnswersOutsideTheGameProcedure) {
    Boot(0, false);
    StepFrames(1);  // the launch procedure waits for the resource loader
    EXPECT_NE(dynamic_cast<ProcedureLaunch*>(Framework::Procedure()->CurrentProcedure()), nullptr);
    EXPECT_FALSE(CommonUtility::IsGameStarted());
    EXPECT_EQ(CommonUtility::GetCurrentShovelEntity(), nullptr);
    EXPECT_EQ(CommonUtility::CurrentLevel(), 0);  // no GameDataSystem yet
    EXPECT_EQ(CommonUtility::CoinCount(), 0);
    CommonUtility::RestartGame();  // nothing to restart
    StepFrames(2);
    EXPECT_NE(Game(), nullptr);
}

}  // namespace
