// The curlwood program: boots the engine and the start-up scene, then runs
// frames until the window closes or --frames have run.
#include "app/curlwood/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/StartupScene.h"
#include "game/data/DataFolder.h"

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

    bool headless = o.headless;
    if (!headless) {
        // No window layer in this build yet: play headless rather than fail.
        engine::Log::Info("No window support in this build; running headless");
        headless = true;
    }

    engine::EngineConfig config;
    config.headless = headless;
    config.fixedDeltaTime = o.fixedDt;
    config.seed = o.seed;
    engine::Engine engine(config);

    if (!o.dataDir.empty()) game::DataFolder::Set(o.dataDir);
    game::StartupOptions startup;
    startup.editorResourceMode = o.editorMode;
    startup.traceEvents = o.traceEvents;
    startup.assetRoot = o.assetsDir;
    startup.configureProcedures = game::ConfigureGameProcedures;
    game::BuildStartupScene(startup);

    int frames = o.frames;
    if (headless && frames == 0) frames = 600;  // a headless run always ends
    engine.Run(frames);
    engine::Log::Info("Ran {} frames ({:.2f} s of game time)", engine.FrameCount(), engine.TimeSinceStart());
    return 0;
}
