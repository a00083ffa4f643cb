// Physics cost in a level-like scene: a few hundred static colliders, a
// handful of thrown bodies, and the per-frame probes of the shovel. Figures
// are ratios measured in one run: a step against one paring ray cast.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace engine;

namespace {

// Members are initialised in declaration order and world is made from engine, so engine has to
// stay above it. Positions follow from the loop index alone, so two scenes with the same body
// count start alike.
struct Scene {
    Engine engine{EngineConfig{true, 1.0f / 60.0f}};
    PhysicsWorld* world = engine.AddModule<PhysicsWorld>();

    explicit Scene(int bodies) {
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({20, 1, 400});
        for (int i = 0; i < 300; ++i) {  // stick pieces, coins, blocks along the level
            GameObject* go = GameObject::Create("Static");
            go->SetLayer(i % 3 == 0 ? Layers::Coin : Layers::Stick);
            // x cycles through -4, -2, 0, 2 and 4 while z climbs by 1.3 from -190 to 198.7 at i =
            // 299, which keeps the centres within the floor's 400 units.
            go->transform()->SetPosition({(i % 5) * 2.0f - 4, 0.5f, i * 1.3f - 190});
            if (i % 3 == 0) {
                auto* s = go->AddComponent<SphereCollider>();
                s->SetRadius(0.3f);
                s->SetIsTrigger(true);
            } else {
                go->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
            }
        }
        for (int i = 0; i < bodies; ++i) {
            GameObject* go = GameObject::Create("Roll");
            go->SetLayer(Layers::NormalRoll);
            // Every body starts one unit above the one before, so boxes 0.8 high do not overlap at
            // the start, even where x and z repeat (i = 0 and i = 28).
            go->transform()->SetPosition({(i % 4) * 2.5f - 4, 3.0f + i, (i % 7) * 3.0f});
            go->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
            go->AddComponent<Rigidbody>()->SetMass(1000);
        }
        engine.Step();
    }
};

void BM_PhysicsStepAgainstRaycast(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double stepSeconds = 0, raySeconds = 0, overlapSeconds = 0;
    int64_t frames = 0;
    Collider* results[10];
    for (auto _ : state) {
        auto t0 = Clock::now();
        // The scene is not reset between iterations: each step starts from where the last one left
        // the bodies.
        scene.world->Physics(1.0f / 60.0f);
        auto t1 = Clock::now();
        RaycastHit hit;
        bool got = scene.world->Raycast({0, 10, 5}, {0, -1, 0}, hit, 100, LayerMask(Layers::Stick));
        auto t2 = Clock::now();
        int n = scene.world->OverlapSphereNonAlloc({0, 0.5f, 5}, 2, results, 10, LayerMask(Layers::Coin),
                                                   QueryTriggerInteraction::Collide);
        auto t3 = Clock::now();
        // Consuming both results keeps the compiler from dropping the queries; doing it after t3
        // leaves the measured spans untouched.
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(n);
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        raySeconds += std::chrono::duration<double>(t2 - t1).count();
        overlapSeconds += std::chrono::duration<double>(t3 - t2).count();
        ++frames;
    }
    // With a ray total of zero the ratios have no meaning, so both counters are left out.
    if (raySeconds > 0) {
        state.counters["stepPerRay"] = stepSeconds / raySeconds;
        state.counters["overlapPerRay"] = overlapSeconds / raySeconds;
    }
    state.counters["stepUs"] = frames ? stepSeconds / frames * 1e6 : 0;
}
BENCHMARK(BM_PhysicsStepAgainstRaycast)->Arg(8)->Arg(64);

}  // namespace
