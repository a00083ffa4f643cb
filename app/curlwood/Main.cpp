// The curlwood program: boots the engine and the start-up scene, then runs
// frames until the window closes or --frames have run.
#include "app/curlwood/Autoplay.h"
#include "app/curlwood/Demo.h"
#include "app/curlwood/EventShots.h"
#include "app/curlwood/Options.h"
#include "app/curlwood/ThrowAudit.h"
#include "app/curlwood/ViewAudit.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/AssetPath.h"
#include "engine/ui/Canvas.h"
#include "framework/core/FrameworkComponent.h"
#include "game/data/ContentOverrides.h"
#include "game/data/DataFolder.h"
#include "game/flow/ContentWatch.h"
#include "game/flow/RunSummary.h"
#include "game/flow/StartupScene.h"
#include "game/replay/GameDigest.h"
#include "game/replay/ReplayDriver.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplaySave.h"
#include "game/services/ReportEventComponent.h"
#include "sdk/ads/AdFaultMode.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace {

// The data folder a replay plays in when none is given: made fresh, removed at exit.
struct ThrowAwayFolder {
    std::filesystem::path path;
    ~ThrowAwayFolder() { Remove(); }
    void Remove() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
        path.clear();
    }
    bool Make(std::string& error) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "curlwood-replay-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) {
            error = "cannot make a data folder for the replay in the temporary folder";
            return false;
        }
        path = pattern;
        return true;
    }
};

}  // namespace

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

    // A replay is checked whole before anything starts: a damaged one is never half played.
    std::optional<game::ReplayFile> replay;
    if (!o.replay.empty()) {
        game::ReplayFile file;
        if (!game::ReplayFile::Load(o.replay, file, error)) {
            std::fprintf(stderr, "curlwood: %s\n", error.c_str());
            return 2;
        }
        replay = std::move(file);
        // Nobody can watch without a display; rendering off screen would only slow the run down.
        if (!headless && o.screenshot.empty() && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
            !std::getenv("SDL_VIDEODRIVER")) {
            engine::Log::Info("No display; the replay plays headless");
            headless = true;
            display.headless = true;
        }
        display.fixedDt = replay->fixedDt;
        // On screen the run plays at the display's pace; headless as fast as it goes.
        display.frames = 0;
    }
    // Every --set is checked against its file before anything starts: a bad one is never half applied.
    std::shared_ptr<game::ContentOverrides> overrides;
    if (!o.sets.empty()) {
        overrides = std::make_shared<game::ContentOverrides>();
        const std::string root = o.assetsDir.empty() ? engine::AssetPath::Root() : o.assetsDir;
        for (const std::string& set : o.sets)
            if (!overrides->Add(root, set, error)) {
                std::fprintf(stderr, "curlwood: --set %s\n", error.c_str());
                return 2;
            }
        for (const game::ContentOverride& set : overrides->List())
            engine::Log::Info("Content override: {}", set.Text());
    }
    // Destroyed after the engine, which may still write into it as it shuts down.
    ThrowAwayFolder replayFolder;

    engine::EngineConfig config;
    config.headless = headless;
    config.fixedDeltaTime = replay ? replay->fixedDt : o.fixedDt;
    config.seed = replay ? replay->seed : o.seed;
    // Without a given seed every launch opens differently; the log names the
    // seed, and --record and --summary keep it, so the run can be played again.
    const bool entropySeed = !replay && !o.seedGiven;
    if (entropySeed) config.seed = engine::EntropySeed();
    engine::Engine engine(config);
    if (entropySeed)
        engine::Log::Info("Seed {} (from the system's entropy; --seed {} plays this opening again)", config.seed,
                          config.seed);
    else
        engine::Log::Info("Seed {}", config.seed);
    // The shovel's rays and probes, thrown rolls and breaking walls all need the world.
    if (!engine.GetModule<engine::PhysicsWorld>()) engine.AddModule<engine::PhysicsWorld>();
    engine::Window* window = curlwood::OpenWindow(engine, display);
    if (!headless && !window) {
        if (!o.screenshot.empty()) return 1;
        // No display or no GL: the game still plays, headless.
        engine::Log::Info("No window; running headless");
        headless = true;
    }

    curlwood::ViewAudit* audit = o.auditView ? engine.AddModule<curlwood::ViewAudit>() : nullptr;
    curlwood::ThrowAudit* throwAudit = o.auditThrows ? engine.AddModule<curlwood::ThrowAudit>() : nullptr;
    // A window plays through the sound card; headless runs mix on the game's
    // clock and hear nothing.
    auto* audio = engine.AddModule<engine::Audio>(!headless && !o.mute);
    if (o.mute) audio->SetMuted(true);

    if (replay) {
        // Never the player's own save: the recorded one, in a folder of the replay's own.
        std::filesystem::path folder = o.dataDir;
        if (folder.empty()) {
            if (!replayFolder.Make(error)) {
                std::fprintf(stderr, "curlwood: %s\n", error.c_str());
                return 1;
            }
            folder = replayFolder.path;
        }
        std::error_code ec;
        if (!std::filesystem::exists(folder / game::GameDataSystem::kSaveFileName, ec)) {
            if (!game::ReplaySave::Write(folder, replay->save, replay->editorMode, error)) {
                std::fprintf(stderr, "curlwood: cannot write the replay's starting save in %s: %s\n",
                             folder.string().c_str(), error.c_str());
                return 1;
            }
        } else if (!game::ReplaySave::Same(game::ReplaySave::Read(folder, replay->editorMode),
                                           replay->save)) {
            // A save that is there is kept; the run may then go its own way.
            engine::Log::Warning("The save in {} is not the one the replay started from; the run may differ",
                                 folder.string());
        }
        game::DataFolder::Set(folder);
        // The touches were made on this screen; a window scales them to its own.
        if (!window) engine::Canvas::SetScreenSize(replay->screen);
    } else if (!o.dataDir.empty()) {
        game::DataFolder::Set(o.dataDir);
    }
    game::StartupOptions startup;
    startup.services = true;
    const bool editorMode = replay ? replay->editorMode : o.editorMode;
    const std::string ads = replay ? replay->ads : o.ads;
    sdk::ParseAdFaultMode(ads, startup.ads.mode);
    // Nobody is there to press an advertisement's close button.
    startup.ads.autoClose = replay ? replay->adsAutoClose : headless || o.autoplay;
    startup.traceReports = o.traceReports;
    startup.editorResourceMode = editorMode;
    startup.traceEvents = o.traceEvents;
    startup.assetRoot = o.assetsDir;
    startup.overrides = overrides;
    // Muted or not, the same objects: a replay recorded muted plays back alike.
    startup.sound = true;
    startup.traceSound = o.traceSound;
    startup.effects = !o.noEffects;
    const bool testScene = replay ? replay->testProcedure : o.testScene;
    const int chosenLevel = replay ? (replay->levelChosen ? replay->level : 0) : o.level;
    if (testScene)
        startup.configureProcedures = game::ConfigureTestProcedures;
    else if (chosenLevel > 0)
        startup.configureProcedures = game::GameProceduresAtLevel(chosenLevel);
    else
        startup.configureProcedures = game::ConfigureGameProcedures;

    // The saved game the run starts from, read before the game reads it.
    std::unique_ptr<game::ReplayRecorder> recorder;
    if (!o.record.empty()) {
        game::ReplayFile header;
        header.seed = config.seed;
        header.fixedDt = config.fixedDeltaTime;
        header.screen = engine::Canvas::ScreenSize();
        header.testProcedure = testScene;
        header.save = game::ReplaySave::Read(game::DataFolder::Get(), editorMode);
        header.level = chosenLevel > 0 ? chosenLevel : header.save.level;
        header.levelChosen = chosenLevel > 0;
        header.ads = ads;
        header.adsAutoClose = startup.ads.autoClose;
        header.editorMode = editorMode;
        recorder = std::make_unique<game::ReplayRecorder>(header);
    }

    game::BuildStartupScene(startup);
    // Which content plays: --assets, $CURLWOOD_ASSET_DIR, the installed tree or the source's.
    engine::Log::Info("Content from {}", engine::AssetPath::Root());
    if (o.watch) {
        // Beside the bot and the replay, out of the digest: it plays no part in the game itself.
        engine::GameObject* watchObject = engine::GameObject::Create("ContentWatch");
        engine::GameObject::DontDestroyOnLoad(watchObject);
        auto* watch = watchObject->AddComponent<game::ContentWatch>();
        const std::string root = o.assetsDir.empty() ? engine::AssetPath::Root() : o.assetsDir;
        if (!watch->Begin(config.seed, root, error)) {
            std::fprintf(stderr, "curlwood: --watch: %s\n", error.c_str());
            return 2;
        }
    }
    int frames = o.frames;
    if (headless && frames == 0) frames = 600;  // a headless run always ends
    engine::GameObject* driver = nullptr;       // the bot or the replay: left out of the digest
    if (replay) {
        frames = headless ? static_cast<int>(replay->lastFrame) : 0;
        auto* player = engine.AddModule<game::ReplayPlayer>(*replay);
        // Where the bot stands among the behaviours, so fed pointers are handled at the same moment.
        driver = engine::GameObject::Create("Replay");
        engine::GameObject::DontDestroyOnLoad(driver);
        driver->AddComponent<game::ReplayDriver>()->player = player;
    }
    if (o.autoplay) {
        // The player outlives the game scene's loading, like the framework does.
        engine::GameObject* bot = engine::GameObject::Create("Autoplay");
        driver = bot;
        engine::GameObject::DontDestroyOnLoad(bot);
        // A picture shows the game as it is being played, a roll growing under
        // the blade included; a run that only prints lifts before its end, so
        // every roll it started is thrown.
        auto* player = bot->AddComponent<curlwood::Autoplay>();
        player->lastFrame = o.screenshot.empty() ? frames : 0;
        player->kind = o.autoplayRhythm ? curlwood::AutoplayKind::Rhythm : curlwood::AutoplayKind::Win;
        player->trace = o.autoplayTrace;
        player->breakShovel = o.autoplayBreak;
        player->reviveWithAd = o.autoplayRevive;
    }
    game::RunSummary* summary = nullptr;
    if (!o.summary.empty() || o.untilResult) {
        // It rides with the bot or the replay, so the digest leaves it out as it
        // leaves them: a run and its replay hash the same with or without a summary.
        engine::GameObject* observer = engine::GameObject::Create("RunSummary");
        if (driver) {
            observer->transform()->SetParent(driver->transform(), false);
        } else {
            engine::GameObject::DontDestroyOnLoad(observer);
            driver = observer;
        }
        summary = observer->AddComponent<game::RunSummary>();
        summary->untilResult = o.untilResult;
        // A replay's player is unknown: its result waits for the repair or the restart.
        summary->reviveWithAd = replay ? true : o.autoplayRevive;
        summary->SetSeed(config.seed);
    }
    double seconds = 0;
    if (!o.shotsOn.empty()) {
        std::vector<curlwood::EventShots::Moment> moments;
        for (const std::string& shot : o.shotsOn) {
            curlwood::EventShots::Moment m;
            if (!curlwood::EventShots::Parse(shot, o.shotDir, m)) {
                std::fprintf(stderr, "curlwood: --shot-on %s: not a game event name[+frames]\n", shot.c_str());
                return 2;
            }
            moments.push_back(m);
        }
        if (window) engine.AddModule<curlwood::EventShots>(window, std::move(moments));
    }
    int ran = curlwood::RunFrames(engine, frames, seconds, window, o.stats);
    engine::Log::Info("Ran {} frames ({:.2f} s of game time)", engine.FrameCount(), engine.TimeSinceStart());
    if (o.digest) std::printf("digest %s\n", game::GameDigest::Hex(driver).c_str());
    if (audit) audit->Report();
    if (throwAudit) throwAudit->Report();
    if (recorder) {
        if (engine.FrameCount() == 0 || !recorder->WriteTo(o.record, engine.FrameCount(), error)) {
            engine::Log::Error("The replay {} could not be written: {}", o.record,
                               engine.FrameCount() == 0 ? "no frame ran" : error);
            return 1;
        }
        engine::Log::Info("Replay written: {} ({} frames)", o.record, engine.FrameCount());
    }
    int code = curlwood::FinishRun(window, display, ran, seconds);
    if (summary && !o.summary.empty()) {
        summary->Finish(engine.FrameCount(), engine.TimeSinceStart(), seconds);
        std::string error;
        if (!game::RunSummary::WriteFile(o.summary, summary->Data(), error)) {
            engine::Log::Error("Run summary: {}", error);
            if (code == 0) code = 5;
        }
    }
    // A run that the game itself ended as failed (start-up that cannot finish) says so.
    code = code != 0 ? code : engine.ExitCode();
    if (o.quickExit && headless) {
        // What the run writes is written: the replay and summary above, the save and
        // the reports as the game went, and here the one record the game keeps for
        // its end, the play time. Taking the scene apart object by object, the
        // physics world and the exit handlers would only cost a balance worker time.
        if (auto* report = framework::FrameworkEntry::GetComponent<game::ReportEventComponent>())
            report->SaveData();
        engine::Log::Flush();
        replayFolder.Remove();
        std::_Exit(code);
    }
    return code;
}
