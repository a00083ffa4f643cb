// A particle emitter simulated on the CPU with the engine's scaled time.
//
// Data flow: Update advances the system clock, emits (rate over time plus
// bursts at set times of each cycle) into a fixed pool of maxParticles, then
// ages, moves and colours every live particle. The renderer reads Particles()
// (positions in the simulation space; WorldPosition() converts). The pool is
// reserved when the system starts playing, so a warmed-up system allocates
// nothing per frame.
//
// Play/stop: Play starts emitting from the start of a cycle; Stop with
// StopEmitting ends emission and lets live particles finish their lives;
// StopEmittingAndClear also removes them. A non-looping system stops emitting
// after `duration` and stops playing once its last particle has died.
// Randomness comes from the system's own seeded generator: the same seed and
// the same frames give the same particles.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

#include <vector>

namespace engine {

/// A value picked uniformly in [min, max] for each new particle (min == max: constant).
struct MinMaxFloat {
    float min = 0, max = 0;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}
    MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
};

struct GradientKey {
    float time = 0;  ///< 0..1 of a particle's life
    Color color;
};

/// Colour over 0..1, linear between keys sorted by time; white without keys.
struct Gradient {
    std::vector<GradientKey> keys;
    Color Evaluate(float t) const;
};

struct ParticleBurst {
    float time = 0;  ///< seconds into each cycle
    int count = 0;
};

enum class ParticleShape { Point, Sphere, Cone };
enum class ParticleSimulationSpace { Local, World };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
    Vector3 position{0, 0, 0};  ///< in the simulation space
    Vector3 velocity{0, 0, 0};  ///< units per second, simulation space
    float size = 1;
    Color startColor;    ///< the current colour is ParticleSystem::ColorOf
    float age = 0;       ///< seconds lived
    float lifetime = 1;  ///< seconds it lives
};

class ParticleSystem : public Behaviour {
public:
    // Main.
    float duration = 5;  ///< seconds per cycle
    bool looping = true;
    /// Starts playing before its first frame.
    bool playOnAwake = true;
    MinMaxFloat startLifetime{5};
    MinMaxFloat startSpeed{5};
    MinMaxFloat startSize{1};
    Color startColor = Color::White();
    /// Multiplies world gravity (0, -9.81, 0).
    float gravityModifier = 0;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;
    /// 0 draws a seed from the global random stream when the system first plays.
    uint32_t randomSeed = 0;

    // Emission.
    float rateOverTime = 10;  ///< particles per second
    std::vector<ParticleBurst> bursts;

    // Shape: Point emits along +z; Sphere from inside `radius`, outwards;
    // Cone from a disc of `radius`, within `angle` degrees of +z.
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1;
    float angle = 25;

    // Colour over lifetime.
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;

    /// Starts emitting (this system, and child systems when asked); no effect while playing.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Removes every live particle (keeps playing if it was).
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not.
    void Emit(int count);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    /// Playing or with live particles, here or (when asked) in a child system.
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float SystemTime() const { return time_; }

    /// Live particles, in the simulation space.
    const std::vector<Particle>& Particles() const { return particles_; }
    Vector3 WorldPosition(const Particle& p) const;

    void Start() override;
    void Update() override;

    /// Advances by `dt` seconds (Update calls it with the scaled delta).
    void Simulate(float dt);
    /// A particle's colour now: its start colour times the colour over its
    /// lifetime. Worked out when drawn, not every step: a headless run draws nothing.
    Color ColorOf(const Particle& p) const;

private:
    template <typename F>
    void ForEachChild(F&& f);
    void EmitOne();
    void EmitBurstsBetween(float from, float to);
    void EnsurePool();
    float Pick(const MinMaxFloat& v);

    std::vector<Particle> particles_;
    RandomGenerator random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitAccumulator_ = 0;
    bool cycleStarted_ = false;  ///< bursts at time 0 of the first cycle are still due
};

}  // namespace engine
