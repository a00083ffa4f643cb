// The engine's colliders and rigid bodies as template components.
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

class EngineTemplateComponentsTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterEngineTemplateComponents();
    }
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
    EXPECT_FLOAT_EQ(body->Mass(), 2);
    EXPECT_FALSE(body->UseGravity());
    EXPECT_TRUE(body->IsKinematic());
    auto* box = go->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->Size().z, 3);
    EXPECT_FLOAT_EQ(box->Center().y, 0.5f);
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_FLOAT_EQ(go->transform()->Find("Probe")->gameObject()->GetComponent<SphereCollider>()->Radius(),
                    1.5f);
}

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
        std::string error;
        EXPECT_EQ(Make(c.text, error), nullptr);
        EXPECT_EQ(error, c.expected);
    }
}

}  // namespace
