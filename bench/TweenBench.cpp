// Cost of advancing live tweens, against writing the same transforms directly:
// the ratio is what a frame pays for the tween bookkeeping.
#include "tween/Shortcuts.h"
#include "tween/Tweens.h"

#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kTweens = 1000;

struct World {
    World() : engine(std::make_unique<engine::Engine>(engine::EngineConfig{true, 1.0f / 60.0f})) {
        for (int i = 0; i < kTweens; ++i) transforms.push_back(engine::GameObject::Create("T")->transform());
    }
    std::unique_ptr<engine::Engine> engine;
    std::vector<engine::Transform*> transforms;
};

void BM_TweenUpdate(benchmark::State& state) {
    World w;
    for (engine::Transform* t : w.transforms)
        tween::DOLocalMove(t, {1, 2, 3}, 0.5f).SetLoops(-1, tween::LoopType::Yoyo);
    for (auto _ : state) tween::Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdate);

/// The floor: the same eased writes with no tween in between.
void BM_DirectTransformWrites(benchmark::State& state) {
    World w;
    float time = 0;
    for (auto _ : state) {
        time += 1.0f / 60.0f;
        float f = time - static_cast<int>(time);
        float e = tween::Evaluate(tween::Ease::OutQuad, f);
        for (engine::Transform* t : w.transforms) t->SetLocalPosition(engine::Vector3(1, 2, 3) * e);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_DirectTransformWrites);

}  // namespace
