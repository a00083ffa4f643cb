// The start-up sequence walked frame by frame: its stages come in order, the
// loading bar steps through 0.2, 0.5, 0.7 and 1, the black mask covers the
// closing of the loading form; and a load that never answers stops the
// sequence at its stage, where the watch names the stage and the asset.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/SystemEntry.h"
#include "game/flow/StartupWatch.h"
#include "game/ui/FormType.h"
#include "game/ui/UIUtility.h"
#include "tests/game/flow/ProcedureGameFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using namespace game;
using curlwood::test::ProcedureGameTest;

/// What one frame of start-up shows from outside.
struct Frame {
    bool loadingOpen = false;
    bool maskOpen = false;
    float progress = -1;  ///< the loading bar's target; -1 without the form
    bool blackMask = false;
    bool tableAdded = false;
    bool shovelAndCamera = false;
    bool hudOpen = false;
    bool levelAdded = false;
    bool ready = false;
};

class StartupSequenceTest : public ProcedureGameTest {
protected:
    Frame Look() const {
        Frame f;
        f.loadingOpen = UIUtility::IsFormOpened(FormType::LoadingForm);
        f.maskOpen = UIUtility::IsFormOpened(FormType::MaskForm);
        if (auto* loading = UIUtility::GetForm<LoadingForm>(FormType::LoadingForm))
            f.progress = loading->Progress();
        if (auto* mask = UIUtility::GetForm<MaskForm>(FormType::MaskForm)) f.blackMask = mask->BlackMaskOn();
        f.tableAdded = SystemEntry::ContainSystem(SystemID::TableSystem);
        f.shovelAndCamera =
            CommonUtility::GetCurrentShovelEntity() && CommonUtility::GetCurrentCameraEntity();
        f.hudOpen = true;
        for (int form : {FormType::TitleForm, FormType::ControlForm, FormType::SettingButtonForm,
                         FormType::CoinInfoForm, FormType::ScoreForm, FormType::LevelProgressForm})
            f.hudOpen = f.hudOpen && UIUtility::IsFormOpened(form);
        f.levelAdded = SystemEntry::ContainSystem(SystemID::InfinityWoodStickLevelGeneratorSystem) ||
                       SystemEntry::ContainSystem(SystemID::RandomLevelGeneratorSystem);
        f.ready = listener->Count("OnGameReady") > 0;
        return f;
    }
    /// The first frame (index into `frames`) where `seen` holds; -1 when never.
    template <typename F>
    static int First(const std::vector<Frame>& frames, F seen) {
        for (size_t i = 0; i < frames.size(); ++i)
            if (seen(frames[i])) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(StartupSequenceTest, TheStagesComeInOrderFrameByFrame) {
    Boot(1);
    std::vector<Frame> frames;
    for (int i = 0; i < 600 && (frames.empty() || !frames.back().ready); ++i) {
        StepFrames(1);
        frames.push_back(Look());
    }
    ASSERT_TRUE(frames.back().ready);

    const int forms = First(frames, [](const Frame& f) { return f.loadingOpen && f.maskOpen; });
    const int table = First(frames, [](const Frame& f) { return f.tableAdded; });
    const int bar02 = First(frames, [](const Frame& f) { return f.progress == 0.2f; });
    const int entities = First(frames, [](const Frame& f) { return f.shovelAndCamera; });
    const int bar05 = First(frames, [](const Frame& f) { return f.progress == 0.5f; });
    const int hud = First(frames, [](const Frame& f) { return f.hudOpen; });
    const int bar07 = First(frames, [](const Frame& f) { return f.progress == 0.7f; });
    const int level = First(frames, [](const Frame& f) { return f.levelAdded; });
    const int bar1 = First(frames, [](const Frame& f) { return f.progress == 1.0f; });
    const int black = First(frames, [](const Frame& f) { return f.blackMask; });
    const int ready = First(frames, [](const Frame& f) { return f.ready; });
    for (int at : {forms, table, bar02, entities, bar05, hud, bar07, level, bar1, black, ready})
        ASSERT_GE(at, 0);

    // The bar starts empty with the form and only ever fills.
    EXPECT_EQ(frames[forms].progress, 0.0f);
    float last = 0;
    for (const Frame& f : frames)
        if (f.loadingOpen) {
            EXPECT_GE(f.progress, last);
            last = f.progress;
        }
    // Each stage waits for the one before; a stage's loads answer in a later frame.
    EXPECT_LT(forms, table);
    EXPECT_LE(table, bar02);
    EXPECT_LT(bar02, entities);
    EXPECT_LE(entities, bar05);
    EXPECT_LT(bar05, hud);
    EXPECT_LE(hud, bar07);
    EXPECT_EQ(bar07, level);  // the generator is added with the 0.7 step
    EXPECT_LT(level, bar1);
    EXPECT_EQ(bar1, black);  // full bar and black mask together
    // The mask stays black 0.2 s; then the loading form closes, the mask lifts, and the game is ready.
    EXPECT_GE(ready - black, static_cast<int>(0.2f / curlwood::test::kStep) - 1);
    // (OnGameReady is heard at the dispatch of the frame after the one that fires it.)
    for (int i = black; i < ready - 1; ++i) EXPECT_TRUE(frames[i].blackMask && frames[i].loadingOpen) << i;
    EXPECT_FALSE(frames[ready - 1].loadingOpen);
    EXPECT_FALSE(frames[ready - 1].blackMask);
    EXPECT_TRUE(frames[ready].maskOpen);  // the mask form stays for the whole game
    EXPECT_FALSE(frames[ready].blackMask);
    EXPECT_EQ(listener->Count("OnGameReady"), 1);
    EXPECT_TRUE(engine->ExitCode() == 0 && !engine->QuitRequested());
}

// Loads that never answer, one stage each: the sequence waits there with the
// loading form up; after the watch's limit the log names the stage and the
// asset, and the headless run ends with the failing status.
TEST_F(StartupSequenceTest, AFailedLoadStopsAtItsStageAndIsReported) {
    struct Case {
        const char* broken;  // asset file removed from the copy
        const char* stage;   // what the report names
        const char* asset;
    };
    const Case cases[] = {
        {"Scenes/Game/Game.scene.json", "stage 1 (game scene)", "scene \"Game/Game\""},
        {"Shader/ShaderVariants.shadervariants", "stage 3 (shader warm-up)", "ShaderVariants.shadervariants"},
        {"Entity/ShovelLogic.prefab.json", "stage 5 (shovel and camera)", "entity \"ShovelLogic\""},
        {"Entity/LevelSegment/WoodStick.prefab.json", "stage 7 (level)", "the level's first segments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken);
        EngineFixture::TearDown();
        EngineFixture::SetUp();
        ASSERT_TRUE(std::filesystem::remove(assets.Root() / "Game" / c.broken));
        engine::LogCapture log;
        Boot(1);
        // Up to just under the limit: waiting, nothing said yet.
        StepSeconds(StartupWatch::kStuckAfterSeconds - 0.5f);
        EXPECT_FALSE(engine->QuitRequested());
        EXPECT_FALSE(log.Contains("is stuck", engine::LogLevel::Error));
        EXPECT_TRUE(UIUtility::IsFormOpened(FormType::LoadingForm) ||
                    !UIUtility::IsFormOpened(FormType::MaskForm));  // the loading form, or not even the forms
        StepSeconds(1.0f);
        EXPECT_TRUE(log.Contains("Start-up is stuck at " + std::string(c.stage), engine::LogLevel::Error));
        EXPECT_TRUE(log.Contains(c.asset, engine::LogLevel::Error));
        EXPECT_TRUE(engine->QuitRequested());
        EXPECT_EQ(engine->ExitCode(), StartupWatch::kStuckExitCode);
        EXPECT_EQ(listener->Count("OnGameReady"), 0);
        // Said once, not every frame.
        StepFrames(30);
        int reports = 0;
        for (const std::string& e : log.Errors()) reports += e.find("is stuck") != std::string::npos;
        EXPECT_EQ(reports, 1);
        listener.reset();
        curlwood::test::WriteGameAssetsWithBareLevel(assets);  // the next case breaks only its own file
    }
}

}  // namespace
