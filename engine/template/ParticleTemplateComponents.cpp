// Field reader of "ParticleSystem": the emitter's designer values. Ranges
// are a number or [min, max]; colours [r, g, b(, a)]; bursts
// [{"time": s, "count": n}]; colour over lifetime [{"time": t, "color": c}].
#include "engine/particles/ParticleSystem.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/EngineTemplateComponents.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Counts beyond these are typing mistakes that would reserve huge pools.
constexpr int kMostParticles = 100000;
constexpr int kMostBurst = 10000;

// Leaves out untouched on failure and reports nothing; the message is up to the caller.
bool Number(const nlohmann::json& v, float& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) return false;
    out = v.get<float>();
    return true;
}

// Three numbers get alpha 1. Building the colour in a local keeps out unchanged when a later
// element is bad.
bool ColorOf(const nlohmann::json& v, Color& out) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i)
        if (!Number(v[i], c[i])) return false;
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

// The number 2 becomes MinMaxFloat(2) and [1, 3] becomes MinMaxFloat(1, 3). [3, 1] is an error and
// leaves out alone; equal ends are allowed.
void Range(FieldReader& f, const char* name, MinMaxFloat& out) {
    const nlohmann::json* v = f.Raw(name);
    if (!v) return;
    float lo = 0, hi = 0;
    if (Number(*v, lo)) {
        out = MinMaxFloat(lo);
    } else if (v->is_array() && v->size() == 2 && Number((*v)[0], lo) && Number((*v)[1], hi) && lo <= hi) {
        out = MinMaxFloat(lo, hi);
    } else {
        f.Error(name, "expected a number or [min, max] with min <= max");
    }
}

void ReadParticleSystem(ParticleSystem& c, FieldReader& f) {
    f.Float("duration", c.duration);
    f.Bool("looping", c.looping);
    f.Bool("playOnAwake", c.playOnAwake);
    Range(f, "startLifetime", c.startLifetime);
    Range(f, "startSpeed", c.startSpeed);
    Range(f, "startSize", c.startSize);
    Vector4 colour{c.startColor.r, c.startColor.g, c.startColor.b, c.startColor.a};
    if (f.Color("startColor", colour)) c.startColor = Color(colour.x, colour.y, colour.z, colour.w);
    f.Float("gravityModifier", c.gravityModifier);
    int space = static_cast<int>(c.simulationSpace);
    if (f.Enum("simulationSpace", space, {"local", "world"}))
        c.simulationSpace = space == 0 ? ParticleSimulationSpace::Local : ParticleSimulationSpace::World;
    // Int has already stored the number when the range is tested, so a refused one is overwritten
    // with a valid constant, as happens for rateOverTime and radius below.
    if (f.Int("maxParticles", c.maxParticles) && (c.maxParticles < 1 || c.maxParticles > kMostParticles)) {
        f.Error("maxParticles", "expected 1 to " + std::to_string(kMostParticles));
        c.maxParticles = 1000;
    }
    // Read as an int, so accepted seeds run from 0 to 2147483647. The component's seed is assigned
    // only when the field was read and is not negative.
    int seed = static_cast<int>(c.randomSeed);
    if (f.Int("randomSeed", seed)) {
        if (seed < 0)
            f.Error("randomSeed", "expected 0 or more");
        else
            c.randomSeed = static_cast<uint32_t>(seed);
    }
    if (f.Float("rateOverTime", c.rateOverTime) && !(c.rateOverTime >= 0)) {
        f.Error("rateOverTime", "expected 0 or more");
        c.rateOverTime = 0;
    }
    if (const nlohmann::json* bursts = f.Raw("bursts")) {
        // The template's list replaces the component's bursts whole. One bad entry stops the loop
        // and empties the list, so no partial set is left; an empty array is valid and means no
        // bursts.
        c.bursts.clear();
        bool ok = bursts->is_array();
        for (size_t i = 0; ok && i < bursts->size(); ++i) {
            const nlohmann::json& b = (*bursts)[i];
            ParticleBurst burst;
            float count = 0;
            // Each lookup waits for contains, because operator[] on a const object requires the
            // key to exist. The && chain ends at the first condition that fails.
            ok = b.is_object() && b.contains("time") && b.contains("count") &&
                 Number(b["time"], burst.time) && burst.time >= 0 && Number(b["count"], count) &&
                 count >= 0 && count <= kMostBurst;
            burst.count = static_cast<int>(count);
            if (ok) c.bursts.push_back(burst);
        }
        if (!ok) {
            f.Error("bursts",
                    "expected [{\"time\": seconds >= 0, \"count\": 0.." + std::to_string(kMostBurst) + "}]");
            c.bursts.clear();
        }
    }
    int shape = static_cast<int>(c.shape);
    // The index is cast directly, so these names must stand in the order of ParticleShape's
    // values.
    if (f.Enum("shape", shape, {"point", "sphere", "cone"})) c.shape = static_cast<ParticleShape>(shape);
    if (f.Float("radius", c.radius) && !(c.radius >= 0)) {
        f.Error("radius", "expected 0 or more");
        c.radius = 1;
    }
    f.Float("angle", c.angle);
    if (const nlohmann::json* keys = f.Raw("colorOverLifetime")) {
        // All or nothing, like the bursts. Keys may be written in any order because they are
        // sorted below, and stable_sort keeps keys of equal time in the order the template lists
        // them.
        c.colorOverLifetime.keys.clear();
        bool ok = keys->is_array();
        for (size_t i = 0; ok && i < keys->size(); ++i) {
            const nlohmann::json& k = (*keys)[i];
            GradientKey key;
            ok = k.is_object() && k.contains("time") && k.contains("color") && Number(k["time"], key.time) &&
                 ColorOf(k["color"], key.color);
            if (ok) c.colorOverLifetime.keys.push_back(key);
        }
        if (!ok) {
            f.Error("colorOverLifetime", "expected [{\"time\": 0..1, \"color\": [r, g, b(, a)]}]");
            c.colorOverLifetime.keys.clear();
        }
        // The gradient reads its keys in time order.
        std::stable_sort(c.colorOverLifetime.keys.begin(), c.colorOverLifetime.keys.end(),
                         [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
        // An empty array or a bad key switches the effect off, even if the component had it on;
        // without the field the flag is untouched.
        c.colorOverLifetimeEnabled = ok && !c.colorOverLifetime.keys.empty();
    }
}

}  // namespace

void RegisterParticleTemplateComponents() {
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem", ReadParticleSystem);
}

}  // namespace engine
