// Particle systems as template components: the emitter's fields, and
// values no emitter can have refused with the field named.
#include "engine/particles/ParticleSystem.h"
#include "engine/template/EngineTemplateComponents.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInstantiator.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Checks how a particle system is read from JSON, both as stored settings and as behaviour once it
// plays. The helper wraps a fragment of fields in a one-object prefab, then parses and
// instantiates it with the readers registered during set-up. One test reads a full burst effect
// and runs it for a frame; the other feeds in values that must stop the load, with an error that
// mentions the field at fault.
class ParticleTemplateComponentsTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterEngineTemplateComponents();
    }
    // The fragment is pasted straight after the "component" entry and its comma, so it must be one
    // or more key and value pairs without outer braces or a trailing comma. A null result means
    // that parsing or instantiation failed and that the error string holds the reason.
    ParticleSystem* Make(const std::string& fields, std::string& error) {
        std::string text =
            R"({ "name": "Sparkle", "components": [ { "component": "ParticleSystem", )" + fields + " } ] }";
        auto t = Template::Parse("Assets/P.prefab.json", text, error);
        std::vector<GameObject*> roots;
        InstantiateOptions o;
        if (t && TemplateInstantiator::Instantiate(*t, o, roots, error))
            return roots[0]->GetComponent<ParticleSystem>();
        return nullptr;
    }
};

TEST_F(ParticleTemplateComponentsTest, ABurstOfSparksReadsEveryField) {
    std::string error;
    ParticleSystem* p = Make(R"("playOnAwake": false, "looping": false, "duration": 0.4,
        "startLifetime": [0.3, 0.6], "startSpeed": 3, "startSize": [0.1, 0.2], "startColor": [1, 0.9, 0.4, 1],
        "gravityModifier": 0.6, "simulationSpace": "world", "maxParticles": 24, "rateOverTime": 0,
        "bursts": [{"time": 0, "count": 18}], "shape": "sphere", "radius": 0.25,
        "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 0.5, 0, 0]}])",
                             error);
    ASSERT_NE(p, nullptr) << error;
    EXPECT_FALSE(p->playOnAwake);
    EXPECT_FALSE(p->looping);
    EXPECT_FLOAT_EQ(p->duration, 0.4f);
    EXPECT_FLOAT_EQ(p->startLifetime.min, 0.3f);
    EXPECT_FLOAT_EQ(p->startLifetime.max, 0.6f);
    EXPECT_FLOAT_EQ(p->startSpeed.min, 3);
    // A single number fills both ends of the range, so a speed of 3 reads as min 3 and max 3.
    EXPECT_FLOAT_EQ(p->startSpeed.max, 3);
    EXPECT_FLOAT_EQ(p->startColor.g, 0.9f);
    EXPECT_EQ(p->simulationSpace, ParticleSimulationSpace::World);
    EXPECT_EQ(p->maxParticles, 24);
    ASSERT_EQ(p->bursts.size(), 1u);
    EXPECT_EQ(p->bursts[0].count, 18);
    EXPECT_EQ(p->shape, ParticleShape::Sphere);
    EXPECT_TRUE(p->colorOverLifetimeEnabled);
    ASSERT_EQ(p->colorOverLifetime.keys.size(), 2u);
    EXPECT_FLOAT_EQ(p->colorOverLifetime.keys[1].color.a, 0);
    // With "playOnAwake" false the system must stay idle after loading, so the Play call below is
    // what starts it.
    EXPECT_FALSE(p->IsPlaying());
    p->Play();
    StepFrames(1);
    // All 18 particles come from the burst at time 0, because "rateOverTime" is 0. The limit of 24
    // leaves room for the whole burst; a limit below 18 would be expected to cut it short.
    EXPECT_EQ(p->ParticleCount(), 18);
}

// The cases cover a range written upside down ([4, 2]), a wrong type, numbers too small or too
// large, list entries lacking a needed key, and names that match no known choice.
TEST_F(ParticleTemplateComponentsTest, ImpossibleValuesFailTheLoadNamingTheField) {
    const struct {
        const char* fields;
        const char* field;
    } cases[] = {
        {R"("startSpeed": [4, 2])", "startSpeed"},
        {R"("startLifetime": "long")", "startLifetime"},
        {R"("maxParticles": 0)", "maxParticles"},
        {R"("maxParticles": 100000000)", "maxParticles"},
        {R"("bursts": [{"time": 0}])", "bursts"},
        {R"("bursts": [{"time": 0, "count": -3}])", "bursts"},
        {R"("shape": "donut")", "shape"},
        {R"("simulationSpace": "galaxy")", "simulationSpace"},
        {R"("rateOverTime": -1)", "rateOverTime"},
        {R"("colorOverLifetime": [{"time": 0}])", "colorOverLifetime"},
    };
    for (const auto& c : cases) {
        // Adds the fragment to a failure's output, since the loop body is the same for all cases.
        SCOPED_TRACE(c.fields);
        std::string error;
        EXPECT_EQ(Make(c.fields, error), nullptr);
        // Only the field's name has to appear, so the wording is free. For lists the outer field
        // is enough: a burst without a count must mention "bursts".
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}
}  // namespace
