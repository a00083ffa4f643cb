// Roll rebuilds and groove updates, frame by frame as the shovel drives them.
//
// Roll: the default setting grown at moveSpeed 5 and 60 frames per second to
// 720, 1440 and 2880 degrees. After one warm-up growth the same sequence of
// rebuilds is replayed (one benchmark iteration = one whole growth); the
// counters are per rebuild: time, heap
// allocations, the bytes of vertex data it writes into the four meshes, and
// its time over a memcpy of those bytes measured in the same run. The bytes
// are the whole meshes after the rebuild, however much of them it touched.
// RollGrowthFromScratch forces every rebuild to start over (the growing end
// is normally extended in place), for comparison.
//
// Groove: a pared stretch extended each frame on a long pattern.
#include "bench/AllocCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/data/RollGenerateSetting.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/stick/StickPattern.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using curlwood::bench::AllocScope;

constexpr float kMoveSpeed = 5.0f;  // world units per second
constexpr float kFrame = 1.0f / 60.0f;

size_t MeshBytes(const engine::Mesh& m) {
    return m.Vertices().size_bytes() + m.Normals().size_bytes() + m.Uvs().size_bytes() +
           m.Triangles().size_bytes();
}

size_t RollBytes(const game::RollMeshGenerator& g) {
    return MeshBytes(*g.Outside()->Mesh()) + MeshBytes(*g.Inside()->Mesh()) + MeshBytes(*g.Side()->Mesh()) +
           MeshBytes(*g.Terminal()->Mesh());
}

void RollGrowth(benchmark::State& state, bool fromScratch) {
    const float target = static_cast<float>(state.range(0));
    engine::Engine eng(engine::EngineConfig{true, kFrame});
    auto setting = std::make_shared<game::RollGenerateSetting>();
    engine::GameObject* root = engine::GameObject::Create("roll");
    game::RollMeshGenerator gen(root->transform(), setting);
    gen.SetAlwaysFullRebuild(fromScratch);

    // Warm-up: grow frame by frame the way the paring component does, and
    // note each frame's angle and the bytes its rebuild wrote.
    std::vector<float> angles;
    std::vector<size_t> bytes;
    while (gen.GeneratedDegree() < target) {
        float outer = gen.CurrentOuterRadius();
        float delta =
            std::min(kMoveSpeed * kFrame / (outer * game::RollMeshGenerator::kTwoPi) * 360.0f, 360.0f);
        gen.GenerateDegreeDelta(std::min(delta, target - gen.GeneratedDegree()));
        angles.push_back(gen.GeneratedDegree());
        bytes.push_back(RollBytes(gen));
    }
    const size_t maxBytes = *std::max_element(bytes.begin(), bytes.end());
    std::vector<unsigned char> src(maxBytes, 1), dst(maxBytes, 0);

    double rebuildSeconds = 0, memcpySeconds = 0;
    uint64_t allocs = 0, rebuilds = 0, written = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < angles.size(); ++i) {
            AllocScope scope;
            auto t0 = Clock::now();
            gen.FullRegenerateToDegree(angles[i]);
            benchmark::ClobberMemory();
            auto t1 = Clock::now();
            allocs += scope.Count();

            std::memcpy(dst.data(), src.data(), bytes[i]);
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
            auto t2 = Clock::now();

            rebuildSeconds += std::chrono::duration<double>(t1 - t0).count();
            memcpySeconds += std::chrono::duration<double>(t2 - t1).count();
            written += bytes[i];
            ++rebuilds;
        }
    }
    state.counters["rebuilds_per_growth"] = static_cast<double>(angles.size());
    state.counters["faces_at_end"] = gen.ValidFaceCount();
    state.counters["us_per_rebuild"] = rebuildSeconds * 1e6 / static_cast<double>(rebuilds);
    state.counters["allocs_per_rebuild"] = static_cast<double>(allocs) / static_cast<double>(rebuilds);
    state.counters["bytes_per_rebuild"] = static_cast<double>(written) / static_cast<double>(rebuilds);
    state.counters["ratio_to_memcpy"] = memcpySeconds > 0 ? rebuildSeconds / memcpySeconds : 0.0;
}
void BM_RollGrowth(benchmark::State& state) {
    RollGrowth(state, false);
}
void BM_RollGrowthFromScratch(benchmark::State& state) {
    RollGrowth(state, true);
}
BENCHMARK(BM_RollGrowth)->Arg(720)->Arg(1440)->Arg(2880)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RollGrowthFromScratch)->Arg(720)->Arg(1440)->Arg(2880)->Unit(benchmark::kMillisecond);

void BM_GrooveParing(benchmark::State& state) {
    engine::Engine eng(engine::EngineConfig{true, kFrame});
    engine::GameObject* go = engine::GameObject::Create("Stick_0");
    auto* pattern = go->AddComponent<game::StickPattern>();
    pattern->patternLength = 1.0e6f;
    pattern->OnSegmentShow();

    float z = 1.0f;
    pattern->StartPareAtPosition(engine::Vector3(0, 0, z), 0.1f);
    auto frame = [&] {
        z += kMoveSpeed * kFrame;
        pattern->ParingAtPosition(engine::Vector3(0, 0, z), 0.25f);
    };
    for (int i = 0; i < 10; ++i) frame();  // warm-up

    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        AllocScope scope;
        frame();
        allocs += scope.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    pattern->OnSegmentHide();
}
BENCHMARK(BM_GrooveParing);

}  // namespace
