// Mesh primitives, materials and lights as template components.
#include "engine/core/Math.h"  // before Light.h, which uses Color without including it
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/template/EngineTemplateComponents.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInstantiator.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Checks that meshes, materials and lights can be described in a prefab, including a material
// fetched through an asset callback. The fixture registers the component readers, and its helper
// parses the text and instantiates it with a small in-memory asset source. That source knows a
// single red material, so no files are needed and a missing asset is easy to provoke. Failed loads
// must return no object and an exact message.
class RenderTemplateComponentsTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterEngineTemplateComponents();
    }
    GameObject* Make(const char* text, std::string& error) {
        auto t = Template::Parse("Assets/R.prefab.json", text, error);
        std::vector<GameObject*> roots;
        InstantiateOptions o;
        // Stands in for the asset loader. On failure it returns null and fills in the reason,
        // which the instantiator appends to its own message after the asset's path.
        o.assets = [](const std::string& path, std::type_index type,
                      std::string& why) -> std::shared_ptr<void> {
            // The result is a pointer to void, which has lost its type, so the requested type is
            // checked along with the path before a material is handed out.
            if (path == "Assets/Red.json" && type == typeid(Material))
                return std::make_shared<Material>(Color(1, 0, 0, 1));
            why = "no such file";
            return nullptr;
        };
        if (t && TemplateInstantiator::Instantiate(*t, o, roots, error)) return roots[0];
        return nullptr;
    }
};

TEST_F(RenderTemplateComponentsTest, PrimitivesMaterialsAndLights) {
    std::string error;
    GameObject* go = Make(R"({ "name": "Block", "components": [
        { "component": "MeshFilter", "mesh": { "primitive": "box", "size": [1, 2, 3] } },
        { "component": "MeshRenderer", "material": { "asset": "Assets/Red.json" }, "castShadows": false },
        { "component": "Light", "type": "point", "color": [0, 1, 0], "range": 4 } ] })",
                          error);
    ASSERT_NE(go, nullptr) << error;
    Mesh* mesh = go->GetComponent<MeshFilter>()->mesh();
    ASSERT_NE(mesh, nullptr);
    // Only the presence of vertices is checked, so the box builder may change its vertex count
    // without touching this test.
    EXPECT_GT(mesh->VertexCount(), 0);
    auto* r = go->GetComponent<MeshRenderer>();
    ASSERT_NE(r->material(), nullptr);
    EXPECT_EQ(r->material()->color, Color(1, 0, 0, 1));
    EXPECT_FALSE(r->castShadows);
    auto* l = go->GetComponent<Light>();
    EXPECT_EQ(l->type, LightType::Point);
    EXPECT_FLOAT_EQ(l->range, 4);
    // The JSON gives three numbers, [0, 1, 0], and alpha is filled in as 1.
    EXPECT_EQ(l->color, Color(0, 1, 0, 1));
}

// The path stops at the mesh field even when one of its settings is at fault: a sphere with 1
// segment is reported at ".mesh", with "segments:" starting the reason. The material case ends in
// "no such file", the text supplied by the helper's asset callback.
TEST_F(RenderTemplateComponentsTest, BadMeshesAndMissingMaterialsFailTheLoad) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // a primitive nobody builds
        {R"({ "name": "R", "components": [ { "component": "MeshFilter", "mesh": { "primitive": "torus" } } ] })",
         "Assets/R.prefab.json: $.components[0].mesh: unknown primitive 'torus'"},
        // a sphere with too few segments
        {R"({ "name": "R", "components": [ { "component": "MeshFilter", "mesh": { "primitive": "sphere", "segments": 1 } } ] })",
         "Assets/R.prefab.json: $.components[0].mesh: segments: expected a number of at least 3"},
        // a material that cannot be loaded
        {R"({ "name": "R", "components": [ { "component": "MeshRenderer", "material": { "asset": "Assets/None.json" } } ] })",
         "Assets/R.prefab.json: $.components[0].material: cannot load asset 'Assets/None.json': no such "
         "file"},
    };
    for (const Case& c : cases) {
        // Starts empty for each case, so the exact comparison sees this load's message alone.
        std::string error;
        EXPECT_EQ(Make(c.text, error), nullptr);
        EXPECT_EQ(error, c.expected);
    }
}

}  // namespace
