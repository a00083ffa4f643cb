// The curlwood page: makes the canvas, mounts the data folder, and once the
// browser's kept files are in, boots the game's start-up scene; from then on
// every animation frame of the page is one engine frame (Engine::Step, the
// frame the desktop loop runs too). `?level=N` plays level N, like --level.
// `?replay=URL` plays a recorded run (curlwood --record) at its fixed step,
// as fast as the page's frames come, from its recorded save in a folder that
// is not kept, and prints its step time and digest at its last frame: the
// same run's cost set beside the desktop's.
#include "app/web/WebStatus.h"
#include "app/web/WebWakeLock.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/host/Window.h"
#include "engine/host/web/WebFrameTime.h"
#include "engine/host/web/WebStorage.h"
#include "game/data/DataFolder.h"
#include "game/flow/StartupScene.h"
#include "game/replay/GameDigest.h"
#include "game/replay/ReplayDriver.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplaySave.h"
#include "game/sound/SoundBank.h"
#include "game/ui/FormType.h"
#include "game/ui/UIUtility.h"
#include "sdk/ads/AdFaultMode.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

/// Where the page keeps the save, the report data and the outbox.
constexpr const char* kDataFolder = "/curlwood-data";
/// Where the page put the replay it fetched (web/shell.html), and the
/// throw-away folder it plays in (memory only).
constexpr const char* kReplayFile = "/replay.txt";
constexpr const char* kReplayFolder = "/replay-data";
constexpr int kMaxLevel = 100000;
/// The start-up's frames: their time step, how many one animation frame runs
/// at most, for how long at most it starts another, and how often one is drawn.
constexpr float kStartUpFrameSeconds = 1.0f / 60.0f;
constexpr int kStartUpFramesPerAnimationFrame = 24;
constexpr double kStartUpStepsMs = 10.0;
constexpr double kStartUpDrawMs = 100.0;
/// How long after the game is first ready the page makes what the start-up left.
constexpr double kAfterReadyMs = 500.0;
/// The page's loading screen stays until the game's own is drawn, at most this long.
constexpr double kPageLoadingAtMostMs = 4000.0;

struct Page {
    std::unique_ptr<engine::Engine> engine;
    engine::Window* window = nullptr;
    int level = 0;
    bool booted = false;
    curlwood::FrameStats stats;
    std::optional<game::ReplayFile> replay;
    engine::GameObject* replayDriver = nullptr;  ///< left out of the digest
    uint64_t frames = 0;
    double stepSumMs = 0;  ///< the replay's frames less their drawing
    double bootedAtMs = 0;  ///< the page clock when the game's start-up began
    bool shown = false;     ///< the page's loading screen gone
    double readyAtMs = -1;  ///< the page clock when the game was first ready
    bool afterReadyDone = false;
    double lastStartUpDrawMs = -1;  ///< the page clock at the start-up's last drawn frame
};
// Lives as long as the page: the main loop outlives main().
Page* gPage = nullptr;

// clang-format off
EM_JS(int, QueryLevel, (), {
    var m = /[?&]level=([0-9]{1,9})(&|$)/.exec(location.search || "");
    return m ? parseInt(m[1], 10) : 0;
});
// clang-format on

// The page shows why the game cannot start where the loading bar was.
// clang-format off
EM_JS(void, ShowFailure, (const char* message), {
    var text = UTF8ToString(message);
    if (Module['setStatus']) Module['setStatus']("");
    if (Module['showFailure']) Module['showFailure'](text);
    console.error('curlwood: ' + text);
});
// clang-format on

// The page fetches the content the first level does not show (web/shell.html).
// clang-format off
EM_JS(void, FetchLaterContent, (), {
    if (Module['curlwoodFetchLater']) Module['curlwoodFetchLater']();
});
// clang-format on

// clang-format off
EM_JS(void, StartAudio, (), {
    if (Module['curlwoodStartAudio']) Module['curlwoodStartAudio']();
});
// clang-format on

// What the start-up leaves for a quiet moment once the game is ready, before
// the player's first touch is likely: the game's sounds, and the browser's
// audio context (its first one in a browser takes a while). Either is made
// at the first sound or touch if that comes first.
void AfterReady() {
    engine::Audio* audio = engine::Audio::Current();
    if (audio && !audio->Muted()) game::SoundBank::Shared();
    StartAudio();
}

// clang-format off
EM_JS(void, HidePageLoading, (), {
    if (Module['curlwoodGameShown']) Module['curlwoodGameShown']();
});
// clang-format on

void ShowGame() {
    if (gPage->shown) return;
    gPage->shown = true;
    HidePageLoading();
}

void FinishReplay() {
    std::printf("curlwood: replay done frames=%llu step_ms_avg=%.3f digest %s\n",
                static_cast<unsigned long long>(gPage->frames), gPage->stepSumMs / std::max<uint64_t>(1, gPage->frames),
                game::GameDigest::Hex(gPage->replayDriver).c_str());
    std::fflush(stdout);
    emscripten_cancel_main_loop();
}

// Until the game is first ready, the start-up is behind its loading form:
// each of its stages waits at least a frame for its loads, and the level
// streams its first segments one a frame. Those frames show the player only
// the loading form, so an animation frame runs several of them back to back
// (up to kStartUpFramesPerAnimationFrame, for at most kStartUpStepsMs), and
// only one in kStartUpDrawMs is drawn: drawing the scene behind the form is
// most of a frame's cost where the browser draws in software. Each frame is
// a sixtieth of a second, as on a desktop at 60 frames a second, so the
// start-up goes through the same frames as there, whatever the page's own
// frame rate; its waits and fades take frames, not the player's time. Once
// ready, every animation frame is one frame of the page's time again. A
// replay keeps to one frame an animation frame at its own step.
void StartUpFrames(double start) {
    engine::Engine& engine = *gPage->engine;
    engine.SetFixedDeltaTime(kStartUpFrameSeconds);
    engine::web::SetDrawing(false);
    for (int i = 1; i < kStartUpFramesPerAnimationFrame && !curlwood::WebStatus::StartedUp() &&
                    emscripten_get_now() - start < kStartUpStepsMs;
         ++i)
        engine.Step();
    // The first picture, one now and then, and the first of the game ready.
    bool draw = gPage->lastStartUpDrawMs < 0 || start - gPage->lastStartUpDrawMs >= kStartUpDrawMs ||
                curlwood::WebStatus::StartedUp();
    bool formUp = game::UIUtility::IsFormOpened(game::FormType::LoadingForm);
    engine::web::SetDrawing(draw);
    engine.Step();
    engine::web::SetDrawing(true);
    if (draw) gPage->lastStartUpDrawMs = start;
    // The page's loading screen gives way once the game's own is drawn (or,
    // should the form never come, once the start-up may have put up its report).
    if ((draw && formUp) || start - gPage->bootedAtMs >= kPageLoadingAtMostMs) ShowGame();
}

void Frame() {
    if (!gPage || !gPage->booted) return;
    double start = emscripten_get_now();
    bool startingUp = !gPage->replay && !curlwood::WebStatus::StartedUp();
    if (startingUp)
        StartUpFrames(start);
    else
        gPage->engine->Step();
    if (gPage->readyAtMs < 0 && curlwood::WebStatus::StartedUp()) {
        if (startingUp) gPage->engine->SetFixedDeltaTime(0);
        ShowGame();
        gPage->readyAtMs = start;
        FetchLaterContent();
    }
    if (!gPage->afterReadyDone && gPage->readyAtMs >= 0 && start - gPage->readyAtMs >= kAfterReadyMs) {
        gPage->afterReadyDone = true;
        AfterReady();
    }
    double frameMs = emscripten_get_now() - start;
    gPage->stats.Add(frameMs, engine::web::LastDrawMs(), start);
    ++gPage->frames;
    if (!gPage->replay) return;
    gPage->stepSumMs += std::max(0.0, frameMs - engine::web::LastDrawMs());
    if (gPage->frames >= gPage->replay->lastFrame) FinishReplay();
}

// The replay's own save in a folder of its own; the player's is never touched.
bool PrepareReplay(game::StartupOptions& startup, std::string& error) {
    const game::ReplayFile& r = *gPage->replay;
    std::error_code ec;
    std::filesystem::create_directories(kReplayFolder, ec);
    if (!game::ReplaySave::Write(kReplayFolder, r.save, r.editorMode, error)) return false;
    game::DataFolder::Set(kReplayFolder);
    sdk::ParseAdFaultMode(r.ads, startup.ads.mode);
    startup.ads.autoClose = r.adsAutoClose;
    startup.editorResourceMode = r.editorMode;
    if (r.testProcedure)
        startup.configureProcedures = game::ConfigureTestProcedures;
    else if (r.levelChosen)
        startup.configureProcedures = game::GameProceduresAtLevel(r.level);
    else
        startup.configureProcedures = game::ConfigureGameProcedures;
    return true;
}

void Boot(bool /*kept data read*/) {
    game::StartupOptions startup;
    startup.services = true;
    startup.sound = true;
    if (gPage->replay) {
        std::string error;
        if (!PrepareReplay(startup, error)) {
            std::string message = "the replay cannot start: " + error;
            engine::Log::Error("{}", message);
            ShowFailure(message.c_str());
            return;
        }
    } else {
        game::DataFolder::Set(kDataFolder);
        curlwood::WebStatus::WatchDataFolder();
        startup.ads.autoClose = false;  // a player is there to press the close button
        startup.soundBankAtStart = false;  // made once the game is ready (AfterReady)
        startup.configureProcedures =
            gPage->level > 0 ? game::GameProceduresAtLevel(gPage->level) : game::ConfigureGameProcedures;
    }
    game::BuildStartupScene(startup);
    if (gPage->replay) {
        auto* player = gPage->engine->AddModule<game::ReplayPlayer>(*gPage->replay);
        // Where the desktop's replay stands among the behaviours, so its pointers land alike.
        gPage->replayDriver = engine::GameObject::Create("Replay");
        engine::GameObject::DontDestroyOnLoad(gPage->replayDriver);
        gPage->replayDriver->AddComponent<game::ReplayDriver>()->player = player;
    }
    engine::GameObject* status = engine::GameObject::Create("WebStatus");
    engine::GameObject::DontDestroyOnLoad(status);
    status->AddComponent<curlwood::WebStatus>();
    status->AddComponent<curlwood::WebWakeLock>();
    gPage->booted = true;
    gPage->bootedAtMs = emscripten_get_now();
    if (gPage->replay) ShowGame();  // it starts without a loading form of its own
}

}  // namespace

// The page has put later content in place: a picture drawn before it came
// (in plain colour) is read again.
extern "C" EMSCRIPTEN_KEEPALIVE void curlwood_later_content_arrived() {
    if (engine::Renderer* renderer = engine::Renderer::Active()) renderer->ForgetMissingSprites();
}

int main() {
    gPage = new Page;
    int level = QueryLevel();
    if (level > kMaxLevel) {
        engine::Log::Warning("?level={} is past the last level there is; the saved level is played", level);
        level = 0;
    }
    gPage->level = level;

    engine::EngineConfig config;
    config.headless = false;
    if (std::error_code ec; std::filesystem::exists(kReplayFile, ec)) {
        game::ReplayFile file;
        std::string error;
        if (!game::ReplayFile::Load(kReplayFile, file, error)) {
            engine::Log::Error("{}", error);
            ShowFailure(("the replay cannot be read: " + error).c_str());
            return 1;
        }
        config.fixedDeltaTime = file.fixedDt;
        config.seed = file.seed;
        gPage->replay = std::move(file);
    } else {
        // Each visit opens differently; the console names the seed.
        config.seed = engine::EntropySeed();
        engine::Log::Info("Seed {} (from the system's entropy)", config.seed);
    }
    gPage->engine = std::make_unique<engine::Engine>(config);
    gPage->engine->AddModule<engine::PhysicsWorld>();
    // Web Audio, heard from the page's first touch on.
    gPage->engine->AddModule<engine::Audio>(true);
    engine::WindowOptions options;
    std::string error;
    gPage->window = engine::Window::Open(*gPage->engine, options, &error);
    if (!gPage->window) {
        std::string message = "the game cannot draw in this browser: " + error;
        engine::Log::Error("{}", message);
        ShowFailure(message.c_str());
        return 1;
    }
    engine::WebStorage::Mount(kDataFolder, &Boot);
    // The browser's animation frames drive the game; main returns and the page lives on.
    emscripten_set_main_loop(&Frame, 0, 0);
    return 0;
}
