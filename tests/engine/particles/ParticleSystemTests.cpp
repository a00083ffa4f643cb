/*
 * Drives particle systems from outside: a test sets public fields, starts emission with Play or
 * Emit, moves time on, and reads back counts, positions, velocities and play state. Time moves
 * either through the inherited StepFrames and StepSeconds, which run engine frames, or through
 * Simulate, which advances one system directly. Fields are set before emission starts, so
 * particles are born with the values under test. Where a test counts emitted particles, the
 * lifetime is longer than the test, so the live count equals the number emitted so far.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

#include "tests/support/AllocationCounter.h"

using namespace engine;
using curlwood::test::EngineFixture;

namespace {

class ParticleSystemTest : public EngineFixture {
protected:
    /// A stopped system with no rate and no bursts; tests switch on what they need.
    ParticleSystem* Make(const char* name, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        // Set before a frame has been stepped, so the system stays idle until a test calls Play or
        // Emit itself.
        ps->playOnAwake = false;
        ps->rateOverTime = 0;
        // A fixed seed keeps the random choices the same from run to run; the seed test puts its
        // own value over this one.
        ps->randomSeed = 7;
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstsEmitTheirCountsEachCycle) {
    ParticleSystem* ps = Make("Sparks");
    ps->duration = 1;
    ps->startLifetime = 10;
    // With a one-second cycle the counts run 5 on the first frame, 5 + 3 = 8 once 0.5 s has
    // passed, then 8 + 5 = 13 at about 1.04 s, when the burst at time 0 fires for the second
    // cycle. The second cycle's burst of 3 is not due until 1.5 s.
    ps->bursts = {{0, 5}, {0.5f, 3}};
    ps->Play();
    StepFrames(1);
    EXPECT_EQ(ps->ParticleCount(), 5) << "a burst at time 0 fires on the first frame";
    StepSeconds(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 8);
    StepSeconds(0.52f);  // into the second cycle
    EXPECT_EQ(ps->ParticleCount(), 13);

    // One long frame still fires each burst once per cycle it covers.
    ParticleSystem* once = Make("Once");
    once->duration = 1;
    // Outlasts the 2.5 simulated seconds, so three cycles of two particles add up to 6 with none
    // lost to age.
    once->startLifetime = 100;
    once->bursts = {{0.25f, 2}};
    once->Play();
    once->Simulate(2.5f);
    EXPECT_EQ(once->ParticleCount(), 6);  // cycles at 0.25, 1.25, 2.25
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsAboutRatePerSecond) {
    struct Case {
        float rate;
    };
    // The rates cover different fractions per 1/60 s frame: 10 gives a particle every sixth frame,
    // 120 gives two a frame, and 37 gives about 0.62 a frame. The last works only if the fraction
    // left over is carried from frame to frame.
    const Case cases[] = {{10}, {37}, {120}};
    for (const Case& c : cases) {
        ParticleSystem* ps = Make("Dust");
        ps->rateOverTime = c.rate;
        ps->startLifetime = 100;
        ps->Play();
        StepFrames(60);  // one second
        EXPECT_NEAR(ps->ParticleCount(), c.rate, 1.0f) << c.rate;
    }
}

TEST_F(ParticleSystemTest, StopEmittingLetsLiveParticlesFinish) {
    ParticleSystem* ps = Make("Shavings");
    ps->rateOverTime = 60;
    ps->startLifetime = 0.5f;
    ps->Play();
    StepSeconds(0.3f);
    // About 18 particles at 60 a second for 0.3 s; none has reached its 0.5 s lifetime yet.
    int live = ps->ParticleCount();
    ASSERT_GT(live, 0);

    ps->Stop(true, ParticleStopBehavior::StopEmitting);
    EXPECT_FALSE(ps->IsPlaying());
    // Stopping by hand ends IsPlaying at once, while IsAlive holds as long as particles remain. A
    // one-shot system that runs out differs: it counts as playing until its last particle dies.
    EXPECT_TRUE(ps->IsAlive());
    StepFrames(1);
    EXPECT_LE(ps->ParticleCount(), live) << "no new particles after the stop";
    EXPECT_GT(ps->ParticleCount(), 0) << "live ones go on";
    // Longer than the 0.5 s lifetime, so even a particle born just before the stop has died by
    // now.
    StepSeconds(0.55f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    // Stop and clear removes them at once.
    ps->Play();
    StepSeconds(0.2f);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystems) {
    ParticleSystem* root = Make("Root");
    // Smoke sits two levels down, below an object without a system, so Play and Stop must search
    // through Holder rather than end at the first object that has none.
    GameObject* holder = GameObject::Create("Holder", root->transform());  // no system of its own
    ParticleSystem* grandchild = Make("Smoke", holder->transform());
    ParticleSystem* child = Make("Chips", root->transform());
    for (ParticleSystem* ps : {root, child, grandchild}) {
        ps->rateOverTime = 30;
        ps->startLifetime = 2;
    }
    root->Play(false);
    EXPECT_FALSE(child->IsPlaying());
    // The root is already playing from the call above; a repeated Play must still reach the
    // descendants.
    root->Play();
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_TRUE(grandchild->IsPlaying());
    StepSeconds(0.5f);
    EXPECT_GT(grandchild->ParticleCount(), 0);

    root->Stop();
    EXPECT_FALSE(child->IsPlaying());
    EXPECT_FALSE(grandchild->IsPlaying());
    // Clears the root alone. The children's particles live 2 s and only 0.5 s has passed, so
    // IsAlive() still finds them, while IsAlive(false) looks at the root's own and finds none.
    root->Clear(false);
    EXPECT_EQ(root->ParticleCount(), 0);
    EXPECT_TRUE(root->IsAlive()) << "children still have live particles";
    EXPECT_FALSE(root->IsAlive(false));
    root->Clear();
    EXPECT_FALSE(root->IsAlive());
}

TEST_F(ParticleSystemTest, OneShotSystemStopsAfterItsDuration) {
    ParticleSystem* ps = Make("Puff");
    ps->looping = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 20;
    ps->startLifetime = 0.25f;
    ps->Play();
    // Timeline: at 0.4 s the 0.5 s duration is still running; at 0.6 s emission is over but
    // particles born near the end live until about 0.75 s; at 0.9 s all are gone.
    StepSeconds(0.4f);
    EXPECT_TRUE(ps->IsEmitting());
    StepSeconds(0.2f);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying()) << "playing until the last particle dies";
    StepSeconds(0.3f);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, PoolIsFixedOnceWarm) {
    ParticleSystem* ps = Make("Spray");
    ps->maxParticles = 50;
    // Would hold 500 x 0.2 = 100 particles alive, twice the limit, so the pool stays full and
    // maxParticles is what bounds the count.
    ps->rateOverTime = 500;
    ps->startLifetime = 0.2f;
    ps->Play();
    StepFrames(30);
    // The address of the storage after warm-up. Any regrowth would move the particles and change
    // it, which the loop checks over two further seconds, or ten lifetimes.
    const Particle* storage = ps->Particles().data();
    for (int i = 0; i < 120; ++i) {
        StepFrames(1);
        ASSERT_LE(ps->ParticleCount(), 50);
        ASSERT_EQ(ps->Particles().data(), storage) << "the pool never grows after warm-up";
    }
    EXPECT_EQ(ps->ParticleCount(), 50);
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto run = [this](uint32_t seed) {
        ParticleSystem* ps = Make("Seeded");
        ps->randomSeed = seed;
        ps->shape = ParticleShape::Sphere;
        ps->startSpeed = MinMaxFloat(1, 4);
        ps->startSize = MinMaxFloat(0.1f, 0.3f);
        ps->startLifetime = 10;
        ps->Emit(20);
        // Lets the random speeds show up in the positions, so the comparison covers speed as well
        // as spawn point.
        ps->Simulate(0.1f);
        std::vector<Vector3> out;
        // Positions are copied out because the particles go away with the object destroyed on the
        // next line.
        for (auto& p : ps->Particles()) out.push_back(p.position);
        Object::DestroyImmediate(ps->gameObject());
        return out;
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11), run(12));
}

TEST_F(ParticleSystemTest, ShapesEmitWhereTheySay) {
    ParticleSystem* cone = Make("Cone");
    cone->shape = ParticleShape::Cone;
    cone->angle = 20;
    cone->radius = 0.5f;
    cone->startSpeed = 2;
    cone->startLifetime = 10;
    cone->Emit(200);
    // Sideways speed over forward speed is the tangent of the angle to the +z axis, about 0.364 at
    // 20 degrees; the small addition absorbs rounding.
    float maxOff = std::tan(20 * kDeg2Rad) + 1e-4f;
    // No time has been stepped since Emit, so these are the spawn positions and must lie within
    // the cone's base radius.
    for (auto& p : cone->Particles()) {
        EXPECT_LE(std::hypot(p.position.x, p.position.y), 0.5f + 1e-4f);
        EXPECT_NEAR(Magnitude(p.velocity), 2, 1e-4f);
        EXPECT_GT(p.velocity.z, 0);
        EXPECT_LE(std::hypot(p.velocity.x, p.velocity.y) / p.velocity.z, maxOff);
    }

    ParticleSystem* sphere = Make("Sphere");
    sphere->shape = ParticleShape::Sphere;
    sphere->radius = 2;
    sphere->startLifetime = 10;
    sphere->Emit(200);
    for (auto& p : sphere->Particles()) EXPECT_LE(Magnitude(p.position), 2 + 1e-4f);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayWhenTheEmitterMoves) {
    ParticleSystem* world = Make("World");
    ParticleSystem* local = Make("Local");
    world->simulationSpace = ParticleSimulationSpace::World;
    for (ParticleSystem* ps : {world, local}) {
        ps->shape = ParticleShape::Point;
        ps->startSpeed = 0;
        ps->startLifetime = 10;
        ps->transform()->SetPosition({1, 0, 0});
        // Point shape and zero speed put the particle exactly at the emitter, x = 1. After the
        // move to x = 5 the world-space one still reads 1, and the local one follows to 5.
        ps->Emit(1);
        ps->transform()->SetPosition({5, 0, 0});
    }
    EXPECT_NEAR(world->WorldPosition(world->Particles()[0]).x, 1, 1e-5f);
    EXPECT_NEAR(local->WorldPosition(local->Particles()[0]).x, 5, 1e-5f);
}

TEST_F(ParticleSystemTest, GravityAndColourOverLifetime) {
    ParticleSystem* ps = Make("Falling");
    ps->shape = ParticleShape::Point;
    ps->startSpeed = 0;
    ps->startLifetime = 1;
    ps->gravityModifier = 1;
    ps->startColor = Color(1, 0.5f, 0, 1);
    ps->colorOverLifetimeEnabled = true;
    // Keys out of order on purpose: authored assets are not always sorted.
    ps->colorOverLifetime.keys = {{1, Color(1, 1, 1, 0)}, {0, Color(1, 1, 1, 1)}};
    ps->Play();
    ps->Stop();
    // Emit and Simulate both work on a stopped system, so exactly one particle of known age is
    // under test.
    ps->Emit(1);
    ps->Simulate(0.5f);
    ASSERT_EQ(ps->ParticleCount(), 1);
    const Particle& p = ps->Particles()[0];
    EXPECT_LT(p.velocity.y, -4.8f);
    EXPECT_LT(p.position.y, -1.0f);
    // At 0.5 s of a 1 s lifetime the alpha lies halfway between 1 and 0. Green is the start
    // colour's 0.5 times the gradient's 1, which shows that the two colours are multiplied.
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 1e-3f);
    EXPECT_NEAR(ps->ColorOf(p).g, 0.5f, 1e-5f);
}

TEST_F(ParticleSystemTest, PlaysOnAwakeByDefault) {
    // Built without Make, which switches playOnAwake off; the default settings alone must start
    // the system and emit within a second.
    auto* ps = GameObject::Create("Auto")->AddComponent<ParticleSystem>();
    StepFrames(1);
    EXPECT_TRUE(ps->IsPlaying());
    StepSeconds(1);
    EXPECT_GT(ps->ParticleCount(), 0);
}

}  // namespace


namespace {

TEST_F(ParticleSystemTest, WarmSimulationAllocatesNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    ParticleSystem* ps = Make("Hot");
    ps->maxParticles = 200;
    ps->rateOverTime = 400;
    ps->startLifetime = MinMaxFloat(0.1f, 0.4f);
    ps->gravityModifier = 1;
    ps->colorOverLifetimeEnabled = true;
    ps->colorOverLifetime.keys = {{0, Color::White()}, {1, Color::Clear()}};
    ps->bursts = {{0.1f, 30}};
    ps->duration = 0.5f;
    ps->Play();
    // Warm-up: buffers may still grow here. The count taken after it is the baseline, so only
    // allocations in the 240 steps that follow are measured, with bursts, gravity and the colour
    // gradient all switched on.
    for (int i = 0; i < 60; ++i) ps->Simulate(curlwood::test::kStep);
    long before = curlwood::test::AllocationCount();
    for (int i = 0; i < 240; ++i) ps->Simulate(curlwood::test::kStep);
    EXPECT_EQ(curlwood::test::AllocationCount() - before, 0);
    // Guards against an empty pass: a system that emitted nothing would also allocate nothing.
    EXPECT_GT(ps->ParticleCount(), 0);
}

}  // namespace
