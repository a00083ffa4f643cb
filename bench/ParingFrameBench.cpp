// Whole game frames while the shovel pares: the program's start-up scene and
// procedures at a late level (random segments with walls, blocks, coins and
// bonus boxes streaming in and out), the finger held down from the run's
// start, the physics step and every system and entity. The shovel is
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
#include "bench/LevelBench.h"
#include "game/entities/EntityComponentID.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelPare.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

using curlwood::bench::LevelBench;

/// Frames of paring before measuring: pools, lists and meshes have grown,
/// the bonus boxes' thrown coins and the terrain have been made.
constexpr int kWarmUpFrames = 1800;
/// Measured frames; with the warm-up about 300 units of stick at 5 units/s.
constexpr int kMeasuredFrames = 1800;

void BM_ParingFrame(benchmark::State& state) {
    LevelBench level;
    const char* error = nullptr;
    if (!level.Start(error)) {
        state.SkipWithError(error);
        return;
    }
    engine::Engine& engine = level.Engine();
    LevelBench::Press(true);  // and it stays down
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Step();

    auto* pare = level.Shovel()->GetComponent<game::ShovelPare>(game::EntityComponentID::ShovelPare);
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
    // Read before the counters below are written: the first one allocates.
    const uint64_t allocated = allocations.Count();
    curlwood::bench::AllocCounter::SetTrace(false);
    double n = frames ? static_cast<double>(frames) : 1;
    double us = seconds / n * 1e6;
    state.counters["us_per_frame"] = us;
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / n;
    state.counters["budget_ratio"] = us / LevelBench::kBudgetMicroseconds;
    state.counters["paring_ratio"] = static_cast<double>(paringFrames) / n;
}
BENCHMARK(BM_ParingFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
