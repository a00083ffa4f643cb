// The engine's colliders, rigid bodies, animators and particle systems as template components.
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/template/EngineTemplateComponents.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInstantiator.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Loads small JSON prefabs holding physics, animation and particle components and checks the live
// components that come out. The fixture registers the engine's component readers after the base
// set-up, then its helper parses the text and instantiates it, handing back the first root. Good
// prefabs are checked through the components' getters and public fields, while bad ones must give
// no object and an error that starts with the asset name and the JSON path. The asset name passed
// to the parser is only a label here, since the text itself comes from the test.
class EngineTemplateComponentsTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterEngineTemplateComponents();
    }
    // Parsing and instantiation share one error string, so whichever step fails leaves its message
    // there and the caller gets null. The instantiator runs only when parsing gave a template.
    // Returning the first root suits these tests because each JSON text describes a single
    // top-level object.
    GameObject* Make(const char* text, std::string& error) {
        auto t = Template::Parse("Assets/P.prefab.json", text, error);
        std::vector<GameObject*> roots;
        if (t && TemplateInstantiator::Instantiate(*t, {}, roots, error)) return roots[0];
        return nullptr;
    }
};

TEST_F(EngineTemplateComponentsTest, CollidersAndBodiesReadTheirFields) {
    std::string error;
    GameObject* go = Make(R"({ "name": "Block", "components": [
        { "component": "Rigidbody", "mass": 2, "useGravity": false, "isKinematic": true },
        { "component": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 2, 3], "isTrigger": true } ],
        "children": [ { "name": "Probe", "components": [ { "component": "SphereCollider", "radius": 1.5 } ] } ] })",
                          error);
    ASSERT_NE(go, nullptr) << error;
    auto* body = go->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // The values in the JSON are chosen to be told apart, such as a size of 1, 2, 3, so reading
    // the wrong axis would show up: z must be 3 and the centre's y must be 0.5.
    EXPECT_FLOAT_EQ(body->Mass(), 2);
    EXPECT_FALSE(body->UseGravity());
    EXPECT_TRUE(body->IsKinematic());
    auto* box = go->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->Size().z, 3);
    EXPECT_FLOAT_EQ(box->Center().y, 0.5f);
    EXPECT_TRUE(box->IsTrigger());
    // The sphere sits on a child object, so this also shows that components below the root are
    // built and have their fields read.
    EXPECT_FLOAT_EQ(go->transform()->Find("Probe")->gameObject()->GetComponent<SphereCollider>()->Radius(),
                    1.5f);
}

// Messages are compared whole, so rewording an error or changing how paths are written breaks
// these cases. The limits differ by field: a radius may be 0 but not -1, whereas a mass of 0 is
// already refused.
TEST_F(EngineTemplateComponentsTest, BadValuesNameTheirPath) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // a negative radius
        {R"({ "name": "R", "components": [ { "component": "SphereCollider", "radius": -1 } ] })",
         "Assets/P.prefab.json: $.components[0].radius: expected a number of 0 or more"},
        // a mass of zero
        {R"({ "name": "R", "components": [ { "component": "Rigidbody", "mass": 0 } ] })",
         "Assets/P.prefab.json: $.components[0].mass: expected a number above 0"},
        // a trigger flag that is not a bool
        {R"({ "name": "R", "components": [ { "component": "BoxCollider", "isTrigger": 1 } ] })",
         "Assets/P.prefab.json: $.components[0].isTrigger: expected true or false"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case keeps an earlier message from satisfying a later
        // comparison.
        std::string error;
        EXPECT_EQ(Make(c.text, error), nullptr);
        EXPECT_EQ(error, c.expected);
    }
}

TEST_F(EngineTemplateComponentsTest, AnimatorsAndParticleSystemsReadTheirFields) {
    std::string error;
    GameObject* go = Make(R"({ "name": "Tool", "components": [
        { "component": "Animator", "controller": {
            "parameters": [ { "name": "Digging" } ],
            "states": [ { "name": "Idle" }, { "name": "Dig", "tag": "Digging" } ],
            "transitions": [ { "from": "Idle", "to": "Dig", "parameter": "Digging", "duration": 0.05 } ] } },
        { "component": "ParticleSystem", "playOnAwake": false, "startLifetime": [0.5, 1], "startSpeed": 3,
          "simulationSpace": "world", "shape": "sphere", "maxParticles": 40, "bursts": [ { "time": 0, "count": 5 } ],
          "colorOverLifetime": [ { "time": 0, "color": [1, 1, 1] }, { "time": 1, "color": [1, 0, 0, 0] } ] } ] })",
                          error);
    ASSERT_NE(go, nullptr) << error;
    auto* animator = go->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // The word "Digging" names both the parameter set here and the tag on the "Dig" state. The
    // check below looks at the tag, so it passes only if the transition from "Idle" has really
    // been taken.
    animator->SetBool("Digging", true);
    // The step of 0.1 is longer than the transition's duration of 0.05, so one call is enough to
    // carry the animator into "Dig".
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Digging"));
    auto* ps = go->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->playOnAwake);
    // A two-number array gives the ends of a range, so [0.5, 1] becomes min 0.5 and max 1. The
    // speed below is written as the plain number 3 and is stored in the same kind of range.
    EXPECT_FLOAT_EQ(ps->startLifetime.min, 0.5f);
    EXPECT_FLOAT_EQ(ps->startLifetime.max, 1);
    EXPECT_FLOAT_EQ(ps->startSpeed.min, 3);
    EXPECT_EQ(ps->simulationSpace, ParticleSimulationSpace::World);
    EXPECT_EQ(ps->shape, ParticleShape::Sphere);
    EXPECT_EQ(ps->maxParticles, 40);
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, 5);
    // The JSON has no separate switch for this flag; listing the colour keys is enough to have it
    // on. The first key gives three colour numbers and the second gives four, and both forms are
    // accepted.
    EXPECT_TRUE(ps->colorOverLifetimeEnabled);
    EXPECT_EQ(ps->colorOverLifetime.keys.size(), 2u);

    // An unsound controller fails the load and says where.
    EXPECT_EQ(Make(R"({ "name": "A", "components": [ { "component": "Animator", "controller": { "states": 3 } } ] })",
                   error),
              nullptr);
    // Only the path is looked for, so the message may point deeper into the controller or word its
    // reason freely without breaking this test.
    EXPECT_NE(error.find("$.components[0].controller"), std::string::npos) << error;
}

}  // namespace
