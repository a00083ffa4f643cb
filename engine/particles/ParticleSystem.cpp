#include "engine/particles/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr Vector3 kGravity{0, -9.81f, 0};
// A frame longer than this is simulated in pieces so bursts and lives stay ordered.
constexpr float kMaxStep = 0.1f;
}  // namespace

Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        const GradientKey& a = keys[i - 1];
        const GradientKey& b = keys[i];
        if (t <= b.time) {
            float span = b.time - a.time;
            return Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
        }
    }
    return keys.back().color;
}

template <typename F>
void ParticleSystem::ForEachChild(F&& f) {
    // Recursing over transforms keeps this allocation-free.
    struct Walk {
        static void Run(Transform* t, F& fn) {
            for (Transform* c : t->Children()) {
                if (auto* ps = c->gameObject()->GetComponent<ParticleSystem>()) fn(*ps);
                Run(c, fn);
            }
        }
    };
    if (transform()) Walk::Run(transform(), f);
}

// Before the first frame rather than on enable, so fields set right after
// AddComponent (playOnAwake among them) are seen.
void ParticleSystem::Start() {
    // The pool is taken here, before play: a coin's burst on pick-up then costs no allocation.
    if (maxParticles > 0 && particles_.capacity() < static_cast<size_t>(maxParticles))
        particles_.reserve(static_cast<size_t>(maxParticles));
    if (playOnAwake && !playing_) Play(false);
}

void ParticleSystem::EnsurePool() {
    if (!seeded_) {
        random_.Seed(randomSeed != 0 ? randomSeed : Random::Global().NextUInt());
        seeded_ = true;
    }
    if (maxParticles < 0) maxParticles = 0;
    // Keys may be authored in any order; Evaluate walks them sorted.
    // Checked first: stable_sort takes a heap buffer even for keys already in order.
    auto earlier = [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; };
    if (!std::is_sorted(colorOverLifetime.keys.begin(), colorOverLifetime.keys.end(), earlier))
        std::stable_sort(colorOverLifetime.keys.begin(), colorOverLifetime.keys.end(), earlier);
    if (particles_.capacity() < static_cast<size_t>(maxParticles))
        particles_.reserve(static_cast<size_t>(maxParticles));
}

void ParticleSystem::Play(bool withChildren) {
    if (!playing_) {
        // A fixed seed replays the same particles on every start.
        if (randomSeed != 0) seeded_ = false;
        EnsurePool();
        playing_ = true;
        emitting_ = true;
        time_ = 0;
        emitAccumulator_ = 0;
        cycleStarted_ = false;
    }
    if (withChildren) ForEachChild([](ParticleSystem& ps) { ps.Play(false); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
    if (withChildren) ForEachChild([behavior](ParticleSystem& ps) { ps.Stop(false, behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    if (withChildren) ForEachChild([](ParticleSystem& ps) { ps.Clear(false); });
}

namespace {
bool SubtreeAlive(const Transform* t) {
    for (const Transform* c : t->Children()) {
        auto* ps = c->gameObject()->GetComponent<ParticleSystem>();
        if (ps && (ps->IsPlaying() || ps->ParticleCount() > 0)) return true;
        if (SubtreeAlive(c)) return true;
    }
    return false;
}
}  // namespace

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (playing_ || !particles_.empty()) return true;
    return withChildren && transform() && SubtreeAlive(transform());
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!colorOverLifetimeEnabled) return p.startColor;
    Color g = colorOverLifetime.Evaluate(p.age / p.lifetime);
    return {p.startColor.r * g.r, p.startColor.g * g.g, p.startColor.b * g.b, p.startColor.a * g.a};
}

float ParticleSystem::Pick(const MinMaxFloat& v) {
    if (v.min == v.max) return v.min;
    return random_.Range(std::min(v.min, v.max), std::max(v.min, v.max));
}

void ParticleSystem::Emit(int count) {
    EnsurePool();
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // A full pool drops new particles; the live ones keep their lives.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Vector3 pos{0, 0, 0};
    Vector3 dir{0, 0, 1};
    switch (shape) {
        case ParticleShape::Point:
            break;
        case ParticleShape::Sphere: {
            // Uniform direction, then a radius with uniform density in the ball.
            float z = random_.Range(-1.0f, 1.0f);
            float a = random_.Range(0.0f, 2 * kPi);
            float rxy = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {rxy * std::cos(a), rxy * std::sin(a), z};
            pos = dir * (radius * std::cbrt(random_.Value()));
            break;
        }
        case ParticleShape::Cone: {
            float a = random_.Range(0.0f, 2 * kPi);
            float r = std::sqrt(random_.Value());
            Vector2 disc{r * std::cos(a), r * std::sin(a)};
            pos = {disc.x * radius, disc.y * radius, 0};
            // Particles at the rim leave at the full cone angle, at the centre straight out.
            float spread = std::tan(Clamp(angle, 0.0f, 89.0f) * kDeg2Rad);
            dir = Normalized(Vector3(disc.x * spread, disc.y * spread, 1));
            break;
        }
    }
    Particle p;
    p.lifetime = std::max(Pick(startLifetime), 1e-4f);
    p.size = Pick(startSize);
    p.startColor = startColor;
    Vector3 vel = dir * Pick(startSpeed);
    if (simulationSpace == ParticleSimulationSpace::World && transform()) {
        pos = transform()->TransformPoint(pos);
        vel = transform()->TransformDirection(vel);
    }
    p.position = pos;
    p.velocity = vel;
    particles_.push_back(p);
}

void ParticleSystem::EmitBurstsBetween(float from, float to) {
    for (const ParticleBurst& b : bursts) {
        bool due = (b.time >= from && b.time < to) || (!cycleStarted_ && b.time <= 0 && from <= 0);
        if (due)
            for (int i = 0; i < b.count; ++i) EmitOne();
    }
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0)) return;
    while (dt > 0) {
        float step = std::min(dt, kMaxStep);
        dt -= step;

        // Emission within the cycle, wrapping for looping systems.
        if (emitting_) {
            float remaining = step;
            while (remaining > 0 && emitting_) {
                float toEnd = duration > 0 ? duration - time_ : remaining;
                float part = std::min(remaining, std::max(toEnd, 0.0f));
                EmitBurstsBetween(time_, time_ + part);
                cycleStarted_ = true;
                emitAccumulator_ += rateOverTime * part;
                int n = static_cast<int>(emitAccumulator_);
                emitAccumulator_ -= static_cast<float>(n);
                for (int i = 0; i < n; ++i) EmitOne();
                time_ += part;
                remaining -= part;
                if (duration > 0 && time_ >= duration) {
                    if (looping) {
                        time_ = 0;
                        cycleStarted_ = false;
                    } else {
                        time_ = duration;
                        emitting_ = false;
                    }
                }
                if (duration <= 0) break;
            }
        }

        // Age, move, colour; dead particles are swapped out (order is not kept).
        Vector3 gravity = kGravity * gravityModifier;
        if (simulationSpace == ParticleSimulationSpace::Local && transform())
            gravity = transform()->InverseTransformDirection(gravity);
        for (size_t i = 0; i < particles_.size();) {
            Particle& p = particles_[i];
            p.age += step;
            if (p.age >= p.lifetime) {
                p = particles_.back();
                particles_.pop_back();
                continue;
            }
            p.velocity += gravity * step;
            p.position += p.velocity * step;
            ++i;
        }
    }
    // A finished one-shot system stops playing with its last particle.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == ParticleSimulationSpace::World || !transform()) return p.position;
    return transform()->TransformPoint(p.position);
}

}  // namespace engine
