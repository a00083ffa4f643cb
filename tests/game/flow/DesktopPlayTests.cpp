// The game as a desktop player drives it, from the program's own start-up
// scene: the mouse and the space bar held together are two fingers on the
// control form, so lifting one keeps paring and lifting both throws the roll;
// and quitting mid-run (Esc or the close button end the frame loop the same
// way) keeps the save as last written and leaves no temporary file.
#include "engine/app/Application.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/FingerMapping.h"
#include "engine/ui/Canvas.h"
#include "game/core/SystemEntry.h"
#include "game/shovel/ShovelInput.h"
#include "game/shovel/ShovelPare.h"
#include "tests/game/flow/ProcedureGameFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace curlwood::test;
using namespace game;
using engine::FingerMapping;
using engine::Letterbox;

class DesktopPlayTest : public ProcedureGameTest {
protected:
    void SetUp() override {
        ProcedureGameTest::SetUp();
        // The shipped wood stick, so there is wood to pare and rolls to throw.
        const char* woodStick = "Assets/Game/Entity/LevelSegment/WoodStick.prefab.json";
        assets.Write(woodStick,
                     Read(std::filesystem::path(CURLWOOD_SOURCE_DIR) / "assets" / (woodStick + 7)));
        engine->AddModule<engine::PhysicsWorld>();  // the paring rays, as the program has it
        engine::Input::Reset();
        // As in a 1280 x 720 window: the UI lays out in the pillarboxed view.
        engine::Canvas::SetScreenSize({static_cast<float>(view.width), static_cast<float>(view.height)});
        fingers.SetView(view);
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::Canvas::SetScreenSize(engine::kReferenceResolution);
        engine::Application::ResetForTests();
        ProcedureGameTest::TearDown();
    }

    ShovelInput* Input() const {
        ShovelEntity* s = CommonUtility::GetCurrentShovelEntity();
        return s ? s->GetComponent<ShovelInput>(EntityComponentID::ShovelInput) : nullptr;
    }
    ShovelPare* Pare() const {
        ShovelEntity* s = CommonUtility::GetCurrentShovelEntity();
        return s ? s->GetComponent<ShovelPare>(EntityComponentID::ShovelPare) : nullptr;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    const Letterbox::Rect view = Letterbox::Fit(1280, 720);
    // Low in the middle of the game, on the control form's touch area.
    const engine::Vector2 mouseAt{view.x + view.width * 0.5f, view.height * 0.3f};
    FingerMapping fingers;
};

TEST_F(DesktopPlayTest, MouseAndSpaceBarHeldTogetherPareUntilBothLift) {
    enum Step { MouseDown, MouseUp, SpaceDown, SpaceRepeat, SpaceUp, FocusLost };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> counted;  // the shovel's finger count after each step; paring while > 0
    };
    const Case cases[] = {
        {"mouse, then space; the mouse lifts first", {MouseDown, SpaceDown, MouseUp, SpaceUp}, {1, 2, 1, 0}},
        {"space, then mouse; space lifts first", {SpaceDown, MouseDown, SpaceUp, MouseUp}, {1, 2, 1, 0}},
        {"space tapped while the mouse holds", {MouseDown, SpaceDown, SpaceUp, MouseUp}, {1, 2, 1, 0}},
        {"space held with key repeat is one finger",
         {SpaceDown, SpaceRepeat, SpaceRepeat, SpaceUp},
         {1, 1, 1, 0}},
        {"the window loses the focus with both down",
         {MouseDown, SpaceDown, FocusLost, MouseUp},
         {1, 2, 0, 0}},
    };
    Boot(2);
    ASSERT_TRUE(StepUntilReady(1));
    StepSeconds(0.3f);  // start-up's mask fades out
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int thrownBefore = listener->Count("OnRollGenerated");
        for (size_t i = 0; i < c.steps.size(); ++i) {
            switch (c.steps[i]) {
                case MouseDown:
                    fingers.MouseButton(true, mouseAt);
                    break;
                case MouseUp:
                    fingers.MouseButton(false, mouseAt);
                    break;
                case SpaceDown:
                    fingers.SpaceBar(true);
                    break;
                case SpaceRepeat:
                    fingers.SpaceBar(true, true);
                    break;
                case SpaceUp:
                    fingers.SpaceBar(false);
                    break;
                case FocusLost:
                    fingers.CancelAll();
                    break;
            }
            StepSeconds(0.25f);  // the roll grows meanwhile
            ASSERT_NE(Input(), nullptr);
            ASSERT_NE(Pare(), nullptr);
            EXPECT_EQ(Input()->TouchCount(), c.counted[i]) << "after step " << i;
            EXPECT_EQ(Pare()->Paring(), c.counted[i] > 0) << "after step " << i;
        }
        EXPECT_TRUE(CommonUtility::IsGameStarted());
        EXPECT_EQ(listener->Count("OnRollGenerated"), thrownBefore + 1)
            << "one roll thrown, when both lifted";
    }
    EXPECT_EQ(listener->Count("OnGameStarted"), 1);
}

TEST_F(DesktopPlayTest, QuittingMidRunKeepsTheSaveAsWrittenAndLeavesNoTemporaryFile) {
    withServices = true;  // they keep files beside the save, as in the program
    Boot(0, false);       // a first start: scrambled saves, level 1
    ASSERT_TRUE(StepUntilReady(1));
    StepSeconds(0.3f);
    fingers.MouseButton(true, mouseAt);
    StepSeconds(0.5f);
    ASSERT_TRUE(CommonUtility::IsGameStarted());
    ASSERT_TRUE(Pare() && Pare()->Paring());

    // The settings form's vibration switch saves at once.
    auto* data = SystemEntry::GetSystem<GameDataSystem>(SystemID::GameDataSystem);
    ASSERT_NE(data, nullptr);
    data->Data().vibrationOn = !data->Data().vibrationOn;
    ASSERT_TRUE(data->SaveData());
    const std::filesystem::path save = dataFolder.Root() / GameDataSystem::kSaveFileName;
    const std::string written = Read(save);
    ASSERT_FALSE(written.empty());

    StepSeconds(1.0f);  // paring on: score, distance, maybe coins — none of it saved yet
    fingers.SpaceBar(true);
    StepFrames(2);
    engine->RequestQuit();
    StepFrames(1);
    listener.reset();
    engine.reset();  // the end of main: modules shut down, every object destroyed

    EXPECT_EQ(Read(save), written);
    EXPECT_TRUE(std::filesystem::exists(dataFolder.Root() / "reportData.dat"))
        << "the play-time record beside it";
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder.Root()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
