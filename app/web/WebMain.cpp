// The curlwood page: makes the canvas, mounts the data folder, and once the
// browser's kept files are in, boots the game's start-up scene; from then on
// every animation frame of the page is one engine frame (Engine::Step, the
// frame the desktop loop runs too). `?level=N` plays level N, like --level.
#include "app/web/WebStatus.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Window.h"
#include "engine/platform/web/WebStorage.h"
#include "game/data/DataFolder.h"
#include "game/flow/StartupScene.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

/// Where the page keeps the save, the report data and the outbox.
constexpr const char* kDataFolder = "/curlwood-data";
constexpr int kMaxLevel = 100000;

struct Page {
    std::unique_ptr<engine::Engine> engine;
    engine::Window* window = nullptr;
    int level = 0;
    bool booted = false;
    curlwood::FrameStats stats;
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

void Frame() {
    if (!gPage || !gPage->booted) return;
    double start = emscripten_get_now();
    gPage->engine->Step();
    gPage->stats.Add(emscripten_get_now() - start, start);
}

void Boot(bool /*kept data read*/) {
    game::DataFolder::Set(kDataFolder);
    curlwood::WebStatus::WatchDataFolder();
    game::StartupOptions startup;
    startup.services = true;
    startup.sound = true;
    startup.ads.autoClose = false;  // a player is there to press the close button
    startup.configureProcedures =
        gPage->level > 0 ? game::GameProceduresAtLevel(gPage->level) : game::ConfigureGameProcedures;
    game::BuildStartupScene(startup);
    engine::GameObject* status = engine::GameObject::Create("WebStatus");
    engine::GameObject::DontDestroyOnLoad(status);
    status->AddComponent<curlwood::WebStatus>();
    gPage->booted = true;
}

}  // namespace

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
    // Each visit opens differently; the console names the seed.
    config.seed = engine::EntropySeed();
    engine::Log::Info("Seed {} (from the system's entropy)", config.seed);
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
