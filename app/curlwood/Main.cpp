// The curlwood program: boots the engine and the start-up scene, then runs
// frames until the window closes or --frames have run.
#include "app/curlwood/Autoplay.h"
#include "app/curlwood/Demo.h"
#include "app/curlwood/Options.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/data/DataFolder.h"
#include "game/flow/StartupScene.h"
#include "sdk/ads/AdFaultMode.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    std::string error;
    auto parsed = app::ParseOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "curlwood: %s\n", error.c_str());
        return 2;
    }
    const app::Options& o = *parsed;
    if (o.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }

    curlwood::DemoOptions display;
    display.frames = o.frames;
    display.headless = o.headless;
    display.fixedDt = o.fixedDt;
    display.screenshotPath = o.screenshot;
    display.fullscreen = o.fullscreen;
    display.width = o.windowWidth;
    display.height = o.windowHeight;
    display.vsync = o.vsync;
    display.stats = o.stats;
    if (!o.demo.empty()) {
        display.scene = o.demo;
        return curlwood::RunDemo(display);
    }
    if (o.headless && !o.screenshot.empty()) {
        std::fprintf(stderr,
                     "curlwood: --screenshot needs a window; it cannot be combined with --headless\n");
        return 2;
    }
    bool headless = o.headless;

    engine::EngineConfig config;
    config.headless = headless;
    config.fixedDeltaTime = o.fixedDt;
    config.seed = o.seed;
    engine::Engine engine(config);
    // The shovel's rays and probes, thrown rolls and breaking walls all need the world.
    if (!engine.GetModule<engine::PhysicsWorld>()) engine.AddModule<engine::PhysicsWorld>();
    engine::Window* window = curlwood::OpenWindow(engine, display);
    if (!headless && !window) {
        if (!o.screenshot.empty()) return 1;
        // No display or no GL: the game still plays, headless.
        engine::Log::Info("No window; running headless");
        headless = true;
    }

    // A window plays through the sound card; headless runs and --mute mix
    // on the game's clock and hear nothing.
    auto* audio = engine.AddModule<engine::Audio>(!headless && !o.mute);
    if (o.mute) audio->SetMuted(true);

    if (!o.dataDir.empty()) game::DataFolder::Set(o.dataDir);
    game::StartupOptions startup;
    startup.services = true;
    sdk::ParseAdFaultMode(o.ads, startup.ads.mode);
    // Nobody is there to press an advertisement's close button.
    startup.ads.autoClose = headless || o.autoplay;
    startup.traceReports = o.traceReports;
    startup.editorResourceMode = o.editorMode;
    startup.traceEvents = o.traceEvents;
    startup.assetRoot = o.assetsDir;
    startup.sound = true;
    startup.traceSound = o.traceSound;
    if (o.testScene)
        startup.configureProcedures = game::ConfigureTestProcedures;
    else if (o.level > 0)
        startup.configureProcedures = game::GameProceduresAtLevel(o.level);
    else
        startup.configureProcedures = game::ConfigureGameProcedures;
    game::BuildStartupScene(startup);
    int frames = o.frames;
    if (headless && frames == 0) frames = 600;  // a headless run always ends
    if (o.autoplay) {
        // The player outlives the game scene's loading, like the framework does.
        engine::GameObject* bot = engine::GameObject::Create("Autoplay");
        engine::GameObject::DontDestroyOnLoad(bot);
        // A picture shows the game as it is being played, a roll growing under
        // the blade included; a run that only prints lifts before its end, so
        // every roll it started is thrown.
        auto* player = bot->AddComponent<curlwood::Autoplay>();
        player->lastFrame = o.screenshot.empty() ? frames : 0;
        player->breakShovel = o.autoplayBreak;
        player->reviveWithAd = o.autoplayRevive;
    }
    double seconds = 0;
    int ran = curlwood::RunFrames(engine, frames, seconds, window, o.stats);
    engine::Log::Info("Ran {} frames ({:.2f} s of game time)", engine.FrameCount(), engine.TimeSinceStart());
    int code = curlwood::FinishRun(window, display, ran, seconds);
    // A run that the game itself ended as failed (start-up that cannot finish) says so.
    return code != 0 ? code : engine.ExitCode();
}
