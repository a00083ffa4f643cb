// GPU upload bytes of a growing roll: the renderer's counters while a roll
// grows frame by frame on screen (moveSpeed 5, 60 frames per second, the
// default setting), once with partial uploads (only what each rebuild
// rewrote goes up) and once sending every changed mesh whole, as before.
// One iteration = both growths. Counters: bytes per growth frame each way,
// their ratio (partial / whole; the smaller the better) and the frames of one
// growth. Needs GL (Mesa's software GL does); without it the benchmark is
// skipped with the reason.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/host/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/data/RollGenerateSetting.h"
#include "game/roll/RollMeshGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr float kMoveSpeed = 5.0f;  // world units per second
constexpr float kFrame = 1.0f / 60.0f;

/// Grows a fresh roll to `target` degrees, one growth and one rendered frame
/// at a time; returns the mesh bytes sent over the growth frames.
size_t GrowOnScreen(engine::Engine& eng, engine::Window& window, float target, int& frames) {
    auto setting = std::make_shared<game::RollGenerateSetting>();
    engine::GameObject* root = engine::GameObject::Create("roll");
    size_t bytes = 0;
    frames = 0;
    {
        game::RollMeshGenerator gen(root->transform(), setting);
        while (gen.GeneratedDegree() < target) {
            float outer = gen.CurrentOuterRadius();
            float delta =
                std::min(kMoveSpeed * kFrame / (outer * game::RollMeshGenerator::kTwoPi) * 360.0f, 360.0f);
            gen.GenerateDegreeDelta(std::min(delta, target - gen.GeneratedDegree()));
            eng.Step();
            bytes += window.GetRenderer().Stats().meshUploadBytes;
            ++frames;
        }
        gen.Dispose();
    }
    engine::Object::Destroy(root);
    eng.Step();
    return bytes;
}

void BM_RollUploadBytes(benchmark::State& state) {
    const float target = static_cast<float>(state.range(0));
    engine::Engine eng(engine::EngineConfig{true, kFrame});
    std::string error;
    engine::Window* window =
        engine::Window::Open(eng, engine::WindowOptions{"bench", 135, 240, false, false, true}, &error);
    if (!window) {
        state.SkipWithError(("no OpenGL 3.3 here: " + error).c_str());
        return;
    }
    // Far enough back that the whole roll stays in view (culled meshes send nothing).
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->transform()->SetPosition({12, 3, -15});
    cam->transform()->LookAt({0, 0, -1});
    cam->AddComponent<engine::Camera>();
    engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
    engine::Renderer& renderer = window->GetRenderer();

    size_t partial = 0, whole = 0;
    int frames = 0, growths = 0;
    for (auto _ : state) {
        renderer.partialUploads = true;
        partial += GrowOnScreen(eng, *window, target, frames);
        renderer.partialUploads = false;
        whole += GrowOnScreen(eng, *window, target, frames);
        ++growths;
    }
    renderer.partialUploads = true;
    const double growthFrames = static_cast<double>(frames) * growths;
    state.counters["frames_per_growth"] = frames;
    state.counters["partial_bytes_per_frame"] = static_cast<double>(partial) / growthFrames;
    state.counters["whole_bytes_per_frame"] = static_cast<double>(whole) / growthFrames;
    state.counters["partial_to_whole_ratio"] =
        whole > 0 ? static_cast<double>(partial) / static_cast<double>(whole) : 0.0;
}
BENCHMARK(BM_RollUploadBytes)->Arg(720)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
