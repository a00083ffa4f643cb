// Thrown rolls carry two colliders with the same hull at the same place (the
// outside and the side). The physics world gives the second the first's
// contact test; this measures steps of rolls on a stick with that sharing
// on against the same scene with it off, in one run (own_per_shared).
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

/// A roll of two turns, as the roll generator curls it, 1 across.
void FillCurl(Mesh& mesh) {
    std::vector<Vector3> v;
    for (int step = 0; step <= 144; ++step) {
        float a = step * 5.0f;
        float r = 0.4f + 0.1f * a / 360;
        Vector3 d{0, std::cos(a * kDeg2Rad), -std::sin(a * kDeg2Rad)};
        for (float x : {0.5f, -0.5f}) {
            v.push_back(d * r + Vector3(x, 0, 0));
            v.push_back(d * (r + 0.08f) + Vector3(x, 0, 0));
        }
    }
    mesh.SetVertices(v);
}

struct Scene {
    Engine engine{EngineConfig{true, 1.0f / 60.0f}};
    PhysicsWorld* world = engine.AddModule<PhysicsWorld>();
    Mesh curl{"curl"};
    std::vector<Rigidbody*> rolls;

    Scene(int count, bool share) {
        world->SetShareTwinTests(share);
        FillCurl(curl);
        // A stick in pieces with a guide along each edge, as a level lays it out.
        for (int i = 0; i < 40; ++i) {
            auto box = [&](Vector3 at, Vector3 size, int layer) {
                GameObject* go = GameObject::Create("Stick");
                go->SetLayer(layer);
                go->transform()->SetPosition(at);
                go->AddComponent<BoxCollider>()->SetSize(size);
            };
            box({0, -0.5f, i * 5.0f}, {3, 1, 5}, Layers::Stick);
            box({1.6f, 0.25f, i * 5.0f}, {0.2f, 0.5f, 5}, Layers::NormalRollBlock);
            box({-1.6f, 0.25f, i * 5.0f}, {0.2f, 0.5f, 5}, Layers::NormalRollBlock);
        }
        for (int i = 0; i < count; ++i) {
            GameObject* root = GameObject::Create("Roll");
            root->SetLayer(Layers::NormalRoll);
            for (const char* name : {"outside mesh", "side mesh"}) {
                GameObject* go = GameObject::Create(name);
                go->SetLayer(Layers::NormalRoll);
                go->transform()->SetParent(root->transform(), false);
                auto* mc = go->AddComponent<MeshCollider>();
                mc->SetSharedMesh(&curl);
                mc->SetConvex(true);
            }
            auto* rb = root->AddComponent<Rigidbody>();
            rb->SetMass(1000);
            rolls.push_back(rb);
        }
        Throw();
    }

    /// Every roll to the start of the stick, rolling on and bumping the next.
    void Throw() {
        for (size_t i = 0; i < rolls.size(); ++i) {
            rolls[i]->transform()->SetPosition(
                {(i % 3) * 0.6f - 0.6f, 0.8f + (i / 3) * 1.2f, (i % 5) * 1.5f});
            rolls[i]->SetVelocity({0, 0, 4.0f + (i % 4)});
            rolls[i]->SetAngularVelocity({8, 0, 0});
        }
    }
};

/// Each iteration throws the rolls once in a world with sharing and once in
/// one without (one world at a time: the engine is a single instance) and
/// times the same 300 steps of each.
void BM_TwinHullRolls(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    constexpr int kSteps = 300;
    using Clock = std::chrono::steady_clock;
    double seconds[2] = {0, 0};
    uint64_t sharedTests = 0;
    int64_t episodes = 0;
    for (auto _ : state) {
        for (int own = 0; own < 2; ++own) {
            Scene scene(count, own == 0);
            auto t0 = Clock::now();
            for (int i = 0; i < kSteps; ++i) scene.world->Physics(1.0f / 60.0f);
            seconds[own] += std::chrono::duration<double>(Clock::now() - t0).count();
            if (own == 0) sharedTests += scene.world->SharedTwinTests();
        }
        ++episodes;
    }
    if (episodes > 0 && seconds[0] > 0) {
        const double steps = static_cast<double>(episodes) * kSteps;
        state.counters["us_per_step_shared"] = seconds[0] / steps * 1e6;
        state.counters["us_per_step_own"] = seconds[1] / steps * 1e6;
        state.counters["own_per_shared"] = seconds[1] / seconds[0];
        state.counters["tests_shared_per_step"] = static_cast<double>(sharedTests) / steps;
    }
}
BENCHMARK(BM_TwinHullRolls)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
