// Whole game frames as a player plays them: the same late level and services
// as the paring frame, but the finger keeps the bot's rhythm, down for 24
// frames and up for 6, so a roll is thrown every 30 frames and the thrown
// rolls pile up on and beside the stick. What a frame costs at the end of
// the stretch against its start shows whether thrown rolls keep costing
// after they are out of play.
//
// Counters: us_per_frame_first and us_per_frame_last (mean of the first and
// of the last 600 measured frames), growth_ratio (last / first),
// allocs_per_frame (over all measured frames, streaming ones included),
// budget_ratio (last against the 8333 us of a 120 Hz frame), rolls_thrown
// and bodies_end and bodies_max (rigid bodies in the physics world after the
// last frame and at most); us_per_frame is the mean over all measured frames.
// CURLWOOD_BENCH_FRAME_LOG=file.csv writes each measured frame's time and
// body count. CURLWOOD_BENCH_TRACE_ALLOCATIONS=1 prints the call stack of every
// allocation in the measured frames.
#include "bench/AllocCounter.h"
#include "bench/LevelBench.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventID.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using curlwood::bench::LevelBench;

constexpr int kRhythmFrames = 30;
constexpr int kHoldFrames = 24;
/// 60 throws first: as many rolls as are ever in play at once have been
/// thrown and retired into the roll pool, the shared groove stretches and
/// the contact lists have grown.
constexpr int kWarmUpFrames = 1800;
constexpr int kMeasuredFrames = 3600;
constexpr int kWindowFrames = 600;

int gRollsThrown = 0;
void CountRoll(void*, const framework::GameEventArgs&) { ++gRollsThrown; }

void BM_PlayFrame(benchmark::State& state) {
    LevelBench level;
    const char* error = nullptr;
    if (!level.Start(error)) {
        state.SkipWithError(error);
        return;
    }
    engine::Engine& engine = level.Engine();
    auto* ev = game::Framework::Event();
    gRollsThrown = 0;
    if (ev) ev->Subscribe(game::GameEventID::OnRollGenerated, framework::EventHandler::Bind<&CountRoll>());

    int64_t frame = 0;
    auto step = [&] {
        int phase = static_cast<int>(frame % kRhythmFrames);
        if (phase == 0) LevelBench::Press(true);
        if (phase == kHoldFrames) LevelBench::Press(false);
        engine.Step();
        ++frame;
    };
    for (int i = 0; i < kWarmUpFrames; ++i) step();

    std::vector<double> times;
    std::vector<int> bodies;
    times.reserve(static_cast<size_t>(kMeasuredFrames) + 16);
    bodies.reserve(static_cast<size_t>(kMeasuredFrames) + 16);
    const int thrownBefore = gRollsThrown;
    using Clock = std::chrono::steady_clock;
    bool trace = std::getenv("CURLWOOD_BENCH_TRACE_ALLOCATIONS") != nullptr;
    curlwood::bench::AllocCounter::SetTrace(trace);
    curlwood::bench::AllocScope allocations;
    auto* physics = engine.GetModule<engine::PhysicsWorld>();
    int bodiesMax = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        step();
        times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        bodies.push_back(physics ? physics->BodyCount() : 0);
        bodiesMax = std::max(bodiesMax, bodies.back());
    }
    const uint64_t allocated = allocations.Count();
    curlwood::bench::AllocCounter::SetTrace(false);
    if (ev) ev->Unsubscribe(game::GameEventID::OnRollGenerated, framework::EventHandler::Bind<&CountRoll>());

    const size_t n = times.size();
    if (const char* path = std::getenv("CURLWOOD_BENCH_FRAME_LOG")) {
        if (FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "frame,us,bodies\n");
            for (size_t i = 0; i < n; ++i) std::fprintf(f, "%zu,%.1f,%d\n", i, times[i] * 1e6, bodies[i]);
            std::fclose(f);
        }
    }
    const size_t window = std::min(n, static_cast<size_t>(kWindowFrames));
    double first = 0, last = 0, all = 0;
    for (double t : times) all += t;
    for (size_t i = 0; i < window; ++i) {
        first += times[i];
        last += times[n - window + i];
    }
    double w = window ? static_cast<double>(window) : 1;
    first = first / w * 1e6;
    last = last / w * 1e6;
    state.counters["us_per_frame"] = all / static_cast<double>(n ? n : 1) * 1e6;
    state.counters["us_per_frame_first"] = first;
    state.counters["us_per_frame_last"] = last;
    state.counters["growth_ratio"] = first > 0 ? last / first : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / static_cast<double>(n ? n : 1);
    state.counters["budget_ratio"] = last / LevelBench::kBudgetMicroseconds;
    state.counters["rolls_thrown"] = gRollsThrown - thrownBefore;
    state.counters["bodies_end"] = physics ? physics->BodyCount() : 0;
    state.counters["bodies_max"] = bodiesMax;
}
BENCHMARK(BM_PlayFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
