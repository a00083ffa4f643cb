// Content read again on save (--watch), in a headless game stepped frame by
// frame: the test writes the files and steps; the watch takes the kernel's
// queued changes each frame, so nothing waits on a clock.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/LevelDistanceTable.h"
#include "game/flow/ContentWatch.h"
#include "game/shovel/ShovelEntity.h"
#include "tests/game/flow/ProcedureGameFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include <string>

namespace {

using namespace game;
using curlwood::test::ProcedureGameTest;

class ContentWatchTest : public ProcedureGameTest {
protected:
    void Start(int level) {
        Boot(level, true, level);
        ASSERT_TRUE(StepUntilReady(1));
        watchObject = engine::GameObject::Create("ContentWatch");
        engine::GameObject::DontDestroyOnLoad(watchObject);
        watch = watchObject->AddComponent<ContentWatch>();
        std::string error;
        ASSERT_TRUE(watch->Begin(7, assets.Root().string(), error)) << error;
        StepFrames(1);
    }
    void Save(const std::string& assetPath, const std::string& text) {
        assets.Write(assetPath, text);
        StepFrames(static_cast<int>(ContentWatch::kQuietFrames) + 2);
    }
    float MoveSpeed() const {
        ShovelEntity* s = CommonUtility::GetCurrentShovelEntity();
        return s && s->ShovelSetting() ? s->ShovelSetting()->moveSpeed : -1;
    }
    // The shipped setting with its move speed changed, so that is the only field a reload sees change.
    std::string Shovel(const std::string& moveSpeed) const {
        std::ifstream in(std::string(CURLWOOD_SOURCE_DIR) + "/assets/Game/Setting/Shovel.asset");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::regex_replace(text, std::regex(R"("moveSpeed"\s*:\s*[-0-9.]+)"), "\"moveSpeed\": " + moveSpeed);
    }
    engine::GameObject* watchObject = nullptr;
    ContentWatch* watch = nullptr;
};

TEST_F(ContentWatchTest, ASavedSettingTakesEffectLiveABadOneIsShownAndTheNextGoodOneTakesOver) {
    Start(3);
    ASSERT_FLOAT_EQ(MoveSpeed(), 5);
    Touch();  // mid-run
    ASSERT_TRUE(Game()->IsGameStarted());
    const std::string path = "Assets/Game/Setting/Shovel.asset";
    {
        engine::LogCapture log;
        assets.Write(path, Shovel("7"));
        // One save is one reload, once the file has been quiet for a while.
        StepFrames(static_cast<int>(ContentWatch::kQuietFrames) - 2);
        EXPECT_FLOAT_EQ(MoveSpeed(), 5);
        StepFrames(4);
        EXPECT_FLOAT_EQ(MoveSpeed(), 7);
        EXPECT_TRUE(log.Contains("Content reloaded: " + path + " (moveSpeed 5 -> 7), in effect now"));
        EXPECT_EQ(watch->Reloads(), 1);
        EXPECT_FALSE(watch->RestartPending());
        EXPECT_TRUE(Game()->IsGameStarted());  // live: the run goes on
        EXPECT_EQ(watch->ShownProblem(), "");
    }
    struct Bad {
        std::string text;
        std::string message;
    } bad[] = {
        {R"({ "moveSpeed": 9, )", "the file is not valid JSON"},
        {Shovel("-2"), "field 'moveSpeed' must be at least 0; the last good content stays in use"},
        {"[1, 2]", "not an object"},
    };
    for (const Bad& b : bad) {
        engine::LogCapture log;
        Save(path, b.text);
        EXPECT_FLOAT_EQ(MoveSpeed(), 7) << b.text;
        EXPECT_TRUE(log.Contains("Content not reloaded: " + path, engine::LogLevel::Error)) << b.text;
        EXPECT_TRUE(log.Contains(b.message, engine::LogLevel::Error)) << b.text;
        EXPECT_NE(watch->ShownProblem().find("Content not reloaded"), std::string::npos);
        EXPECT_NE(watch->ShownProblem().find("Shovel.asset"), std::string::npos);
    }
    EXPECT_TRUE(Game()->IsGameStarted());  // a bad edit never stops the game
    engine::LogCapture log;
    Save(path, Shovel("8"));
    EXPECT_FLOAT_EQ(MoveSpeed(), 8);
    EXPECT_TRUE(log.Contains("(moveSpeed 7 -> 8), in effect now"));
    EXPECT_EQ(watch->ShownProblem(), "");
    // Saved again unchanged: nothing to do.
    Save(path, Shovel("8"));
    EXPECT_EQ(watch->Reloads(), 2);
}

TEST_F(ContentWatchTest, AChangedSegmentTemplateRestartsTheLevelFromTheSameSeedABrokenOneKeepsTheOld) {
    Start(3);
    Touch();
    const std::string path = "Assets/Game/Entity/LevelSegment/Bare_Normal.prefab.json";
    {
        engine::LogCapture log;
        Save(path, R"({ "name": "Bare_Normal", "components": [ { "component": "NoSuchComponent" } ] })");
        EXPECT_TRUE(log.Contains("Content not reloaded: " + path, engine::LogLevel::Error));
        EXPECT_NE(watch->ShownProblem().find("Bare_Normal"), std::string::npos);
        EXPECT_FALSE(watch->RestartPending());
        EXPECT_TRUE(Game()->IsGameStarted());
    }
    engine::LogCapture log;
    curlwood::test::WriteSegment(assets, "Bare_Normal", 25);
    StepFrames(static_cast<int>(ContentWatch::kQuietFrames) + 2);
    EXPECT_TRUE(log.Contains("Content reloaded: " + path + "; the level restarts to use it"));
    EXPECT_TRUE(log.Contains("Content reload: level 3 restarts from seed 7"));
    EXPECT_EQ(watch->ShownProblem(), "");
    // The reload runs like any restart: from level 3 on, the run starts by itself.
    ASSERT_TRUE(StepUntilReady(2));
    EXPECT_TRUE(Game()->IsGameStarted());
}

TEST_F(ContentWatchTest, ALevelTableSaveIsCheckedThenTaken) {
    Start(3);
    const std::string path = "Assets/Game/Table/LevelDistance.bytes";
    {
        engine::LogCapture log;
        Save(path, std::string("\x02\x00\x00\x00", 4));  // promises rows it does not hold
        EXPECT_TRUE(log.Contains("Content not reloaded: " + path, engine::LogLevel::Error));
        EXPECT_FALSE(watch->RestartPending());
    }
    engine::LogCapture log;
    Save(path, LevelDistanceTable::Encode({{1, 60}, {2, 70}, {3, 33}}));
    EXPECT_FLOAT_EQ(LevelDistanceTable::GetCompleteDistance(3), 33);
    EXPECT_TRUE(log.Contains("Content reload: level 3 restarts from seed 7"));
}

}  // namespace
