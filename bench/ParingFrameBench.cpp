// Whole game frames while the shovel pares: the program's start-up scene and
// procedures at a late level (random segments with walls, blocks, coins and
// bonus boxes streaming in and out), the finger held down from the run's
// start, the physics step and every system and entity. The shovel is made
// invincible for good so walls and blocks on the stick never break it and
// every measured frame is a paring frame: the blade passes through them and
// the one roll grows on across the joints of patterns sharing a setting.
//
// Counters a script can read: us_per_frame, allocs_per_frame and
// budget_ratio (frame time against the 8333 us of a 120 Hz frame);
// paring_ratio is the share of measured frames with a roll growing.
// CURLWOOD_BENCH_TRACE_ALLOCATIONS=1 prints the call stack of every
// allocation in the measured frames.
#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/data/DataFolder.h"
#include "game/data/LevelSegmentNames.h"
#include "game/data/SettingUtility.h"
#include "game/data/ShovelSetting.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"
#include "game/flow/StartupScene.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelInvincible.h"
#include "game/shovel/ShovelPare.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The distance table's last row (520 units of paring): the end segment does
/// not come within warm-up plus measurement.
constexpr int kLevel = 30;
constexpr float kFrameSeconds = 1.0f / 60.0f;
/// Frames of paring before measuring: pools, lists and meshes have grown,
/// the bonus boxes' thrown coins and the terrain have been made.
constexpr int kWarmUpFrames = 1800;
/// Measured frames; with the warm-up about 300 units of stick at 5 units/s.
constexpr int kMeasuredFrames = 1800;
constexpr double kBudgetMicroseconds = 8333;

/// A throw-away save folder, so a bench run leaves the player's save alone.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "curlwood-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

/// More instances of one segment than can be in sight at once (120 ahead,
/// 40 behind, the shortest segment about 24 long).
constexpr int kInstancesPerSegment = 8;

/// Makes every segment template's instances once, far below the level, and
/// hides them again: what streams in later reuses them, as in a long run
/// where every template has already been met. Returns the instances made.
int PrewarmSegments(engine::Engine& engine) {
    const game::LevelSegmentNames* names = game::SettingUtility::LevelSegmentNames();
    if (!names) return 0;
    std::vector<std::string> all = names->normalSegmentNameList;
    all.insert(all.end(), names->specialSegmentNameList.begin(), names->specialSegmentNameList.end());
    all.insert(all.end(), names->endSegmentNameList.begin(), names->endSegmentNameList.end());
    auto arrived = std::make_shared<int>(0);
    int asked = 0;
    for (const std::string& name : all)
        for (int i = 0; i < kInstancesPerSegment; ++i, ++asked)
            game::EntityUtility::ShowEntity("LevelSegment/" + name, game::EntityGroupName::LevelSegment,
                                            [arrived](framework::Entity* entity) {
                                                ++*arrived;
                                                if (!entity) return;
                                                entity->transform()->SetPosition({0, -10000, 0});
                                                game::EntityUtility::HideEntity(entity);
                                            });
    for (int i = 0; i < 600 && *arrived < asked; ++i) engine.Step();
    return *arrived;
}

void BM_ParingFrame(benchmark::State& state) {
    TempFolder data;
    game::DataFolder::Set(data.path);
    {
        engine::Engine engine(engine::EngineConfig{true, kFrameSeconds});
        if (!engine.GetModule<engine::PhysicsWorld>()) engine.AddModule<engine::PhysicsWorld>();
        game::StartupOptions startup;
        startup.services = true;
        startup.ads.autoClose = true;
        startup.assetRoot = std::string(CURLWOOD_SOURCE_DIR) + "/assets";
        startup.configureProcedures = game::GameProceduresAtLevel(kLevel);
        game::BuildStartupScene(startup);

        game::ShovelEntity* shovel = nullptr;
        for (int i = 0; i < 1200 && !shovel; ++i) {
            engine.Step();
            shovel = game::CommonUtility::GetCurrentShovelEntity();
        }
        PrewarmSegments(engine);
        for (int i = 0; i < 1200 && !game::CommonUtility::IsGameStarted(); ++i) {
            // Touches before the game is ready are ignored; keep touching until the run starts.
            if (auto* ev = game::Framework::Event()) {
                ev->Fire(nullptr, game::OnPlayerTouchDownEventArgs::Create());
                ev->Fire(nullptr, game::OnPlayerTouchUpEventArgs::Create());
            }
            engine.Step();
        }
        shovel = game::CommonUtility::GetCurrentShovelEntity();
        if (!shovel || !game::CommonUtility::IsGameStarted()) {
            state.SkipWithError("the game did not start");
            return;
        }
        // Invincible with no time limit (a count-down of 0 never runs out) and
        // no blinking; the finger goes down and stays down.
        auto forever = std::make_shared<game::ShovelSetting>(*shovel->ShovelSetting());
        forever->invincibleTime = 0;
        forever->invincibleFlickerInterval = 1e9f;
        shovel->AddComponent<game::ShovelInvincible>(forever);
        game::Framework::Event()->Fire(nullptr, game::OnPlayerTouchDownEventArgs::Create());
        for (int i = 0; i < kWarmUpFrames; ++i) engine.Step();

        auto* pare = shovel->GetComponent<game::ShovelPare>(game::EntityComponentID::ShovelPare);
        using Clock = std::chrono::steady_clock;
        double seconds = 0;
        int64_t frames = 0, paringFrames = 0;
        bool trace = std::getenv("CURLWOOD_BENCH_TRACE_ALLOCATIONS") != nullptr;
        curlwood::bench::AllocCounter::SetTrace(trace);
        curlwood::bench::AllocScope allocations;
        for (auto _ : state) {
            auto t0 = Clock::now();
            engine.Step();
            seconds += std::chrono::duration<double>(Clock::now() - t0).count();
            ++frames;
            if (pare && pare->Paring() && pare->CurrentRollMeshGenerator()) ++paringFrames;
        }
        curlwood::bench::AllocCounter::SetTrace(false);
        double n = frames ? static_cast<double>(frames) : 1;
        double us = seconds / n * 1e6;
        state.counters["us_per_frame"] = us;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations.Count()) / n;
        state.counters["budget_ratio"] = us / kBudgetMicroseconds;
        state.counters["paring_ratio"] = static_cast<double>(paringFrames) / n;
    }
    game::DataFolder::Set({});
}
BENCHMARK(BM_ParingFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
