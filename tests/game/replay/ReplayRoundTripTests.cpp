// A short run of the real game is recorded with scripted input through every
// door (fed pointers, window touches, focus changes), then played back in a
// fresh engine from the recorded start: it must end in the same state, and a
// replay that differs by one input must not.
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/core/AssetPath.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/data/DataFolder.h"
#include "game/flow/StartupScene.h"
#include "game/replay/GameDigest.h"
#include "game/replay/ReplayDriver.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplaySave.h"
#include "tests/support/AssetFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace game;
using curlwood::test::AssetFolder;
using engine::InputEvent;

namespace {

constexpr uint32_t kSeed = 7;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kFrames = 900;

engine::Vector2 TouchArea() {
    engine::Vector2 s = engine::Canvas::ScreenSize();
    return {s.x * 0.5f, s.y * 0.3f};
}

// What a scripted player does, and when.
struct Action {
    enum Kind { FeedDown, FeedUp, TouchDown, TouchUp, FocusOff, FocusOn } kind;
    int frame;
};

// Presses and lifts through the event system from its update, as the bot does.
class ScriptedFinger : public engine::Behaviour {
public:
    std::vector<Action> actions;
    void Update() override {
        const int frame = static_cast<int>(engine::Time::FrameCount());
        for (const Action& a : actions) {
            if (a.frame != frame) continue;
            if (a.kind == Action::FeedDown)
                engine::EventSystem::FeedPointer(0, engine::PointerPhase::Down, TouchArea());
            if (a.kind == Action::FeedUp)
                engine::EventSystem::FeedPointer(0, engine::PointerPhase::Up, TouchArea());
        }
    }
};

class ReplayRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        assetRootBefore = engine::AssetPath::Root();
        engine::Application::ResetForTests();
        engine::Input::Reset();
    }
    void TearDown() override {
        engine_.reset();
        engine::Input::Reset();
        engine::Application::ResetForTests();
        DataFolder::Set({});
        engine::AssetPath::SetRoot(assetRootBefore);
    }

    // The program's start-up, as curlwood builds it.
    void Boot(uint32_t seed, float step, const std::filesystem::path& dataFolder) {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{true, step, 0.1f, seed});
        engine_->AddModule<engine::PhysicsWorld>();
        DataFolder::Set(dataFolder);
        StartupOptions options;
        options.services = true;
        options.ads.autoClose = true;
        options.configureProcedures = ConfigureGameProcedures;
        BuildStartupScene(options);
    }

    // Runs `frames` frames; before each, what a window would hand over in its poll.
    void Run(int frames, const std::vector<Action>& actions) {
        for (int f = 1; f <= frames; ++f) {
            for (const Action& a : actions) {
                if (a.frame != f) continue;
                if (a.kind == Action::TouchDown)
                    engine::Input::InjectTouch(0, engine::TouchPhase::Began, TouchArea());
                if (a.kind == Action::TouchUp)
                    engine::Input::InjectTouch(0, engine::TouchPhase::Ended, TouchArea());
                if (a.kind == Action::FocusOff) engine::Application::SetFocus(false);
                if (a.kind == Action::FocusOn) engine::Application::SetFocus(true);
            }
            engine_->Step();
        }
    }

    // Records a run of the game from a save at level 3, played by `actions`; answers its digest.
    std::string Record(const std::vector<Action>& actions, ReplayFile& replay) {
        AssetFolder data;
        GameDataSystem::GameData save{3, 5, 40, true};
        std::string error;
        EXPECT_TRUE(ReplaySave::Write(data.Root(), save, false, error)) << error;
        ReplayFile header;
        header.seed = kSeed;
        header.fixedDt = kStep;
        header.screen = engine::Canvas::ScreenSize();
        header.save = ReplaySave::Read(data.Root(), false);
        header.level = header.save.level;
        EXPECT_TRUE(ReplaySave::Same(header.save, save));
        auto recorder = std::make_unique<ReplayRecorder>(header);
        Boot(kSeed, kStep, data.Root());
        engine::GameObject* player = engine::GameObject::Create("Player");
        engine::GameObject::DontDestroyOnLoad(player);
        player->AddComponent<ScriptedFinger>()->actions = actions;
        Run(kFrames, actions);
        // The touches really played: the run started and scored.
        EXPECT_TRUE(CommonUtility::IsGameStarted());
        EXPECT_NE(GameDigest::Canonical(player).find("score "), std::string::npos);
        std::string digest = GameDigest::Hex(player);
        replay = recorder->Finish(engine_->FrameCount());
        recorder.reset();
        engine_.reset();
        return digest;
    }

    // Plays `replay` as curlwood --replay does: its start, its inputs, until its last frame.
    std::string Play(const ReplayFile& replay) {
        engine::Input::Reset();
        engine::Application::ResetForTests();
        AssetFolder data;
        std::string error;
        EXPECT_TRUE(ReplaySave::Write(data.Root(), replay.save, replay.editorMode, error)) << error;
        Boot(replay.seed, replay.fixedDt, data.Root());
        auto* player = engine_->AddModule<ReplayPlayer>(replay);
        engine::GameObject* driver = engine::GameObject::Create("Replay");
        engine::GameObject::DontDestroyOnLoad(driver);
        driver->AddComponent<ReplayDriver>()->player = player;
        int ran = 0;
        while (!engine_->QuitRequested() && ran < kFrames * 2) {
            engine_->Step();
            ++ran;
        }
        EXPECT_TRUE(player->Finished());
        EXPECT_EQ(static_cast<uint64_t>(ran), replay.lastFrame);  // no more, no fewer
        std::string digest = GameDigest::Hex(driver);
        engine_.reset();
        return digest;
    }

    std::unique_ptr<engine::Engine> engine_;
    std::string assetRootBefore;
};

const std::vector<Action> kScript = {
    {Action::FeedDown, 150},  {Action::FeedUp, 330},   // a roll grown and thrown
    {Action::TouchDown, 360}, {Action::TouchUp, 520},  // the same through the window's input
    {Action::FocusOff, 600},  {Action::FocusOn, 640},  // the player looks away a moment
    {Action::FeedDown, 660},  {Action::FeedUp, 860},
};

}  // namespace

TEST_F(ReplayRoundTrip, ARecordedRunReplaysToTheSameDigest) {
    ReplayFile replay;
    const std::string recorded = Record(kScript, replay);
    ASSERT_EQ(replay.lastFrame, static_cast<uint64_t>(kFrames));
    EXPECT_EQ(replay.save.level, 3);
    EXPECT_EQ(replay.save.coinCount, 5);
    // Every door was written down, each at the frame it takes effect in.
    int pointers = 0, touches = 0, focus = 0;
    for (const auto& f : replay.frames)
        for (const InputEvent& e : f.events) {
            pointers += e.kind == InputEvent::Kind::Pointer;
            touches += e.kind == InputEvent::Kind::Touch;
            focus += e.kind == InputEvent::Kind::Focus;
        }
    EXPECT_EQ(pointers, 4);
    EXPECT_EQ(touches, 2);
    EXPECT_EQ(focus, 2);
    ASSERT_FALSE(replay.frames.empty());
    EXPECT_EQ(replay.frames.front().frame, 150u);

    // Through the file's text, as a replay reaches another machine.
    ReplayFile read;
    std::string error;
    ASSERT_TRUE(ReplayFile::Parse(replay.Write(), "run.txt", read, error)) << error;
    EXPECT_EQ(Play(read), recorded);

    // One input a few frames off is another run.
    ReplayFile moved = read;
    for (auto& f : moved.frames)
        if (f.frame == 330) f.frame = 300;
    EXPECT_NE(Play(moved), recorded);
}

TEST_F(ReplayRoundTrip, TheRunIsTheSameEveryTimeAndTheSeedMatters) {
    ReplayFile first, second;
    const std::string a = Record(kScript, first);
    EXPECT_EQ(Record(kScript, second), a);
    EXPECT_EQ(second.Write(), first.Write());
    // Another seed lays other segments on level 3.
    ReplayFile reseeded = first;
    reseeded.seed = kSeed + 1;
    EXPECT_NE(Play(reseeded), a);
}
