/*
 * Builds stick objects from JSON template text and checks the component fields and references that
 * come out. The fixture registers the stick components first, then Make parses the text and
 * instantiates it, with Assets answering asset references. Failures come back through the error
 * string.
 */
#include "game/stick/StickTemplateComponents.h"

#include "engine/template/Template.h"
#include "engine/template/TemplateInstantiator.h"
#include "game/data/RollGenerateSetting.h"
#include "game/stick/StickCollidePart.h"
#include "game/stick/StickPattern.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// One shared instance, so a test can tell by pointer that the reference resolved to this very
// asset.
std::shared_ptr<RollGenerateSetting> gWood = std::make_shared<RollGenerateSetting>();

// Path and requested type must both match; anything else yields null and an error text.
std::shared_ptr<void> Assets(const std::string& path, std::type_index type, std::string& error) {
    if (path == "Assets/Game/Setting/Roll_Wood.asset" && type == typeid(RollGenerateSetting)) return gWood;
    error = "no such file";
    return nullptr;
}

class StickTemplateComponentsTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterStickTemplateComponents();
    }
    // Text that does not parse gives an empty list. The result of Instantiate is not looked at, so
    // callers judge by the roots and the error.
    std::vector<engine::GameObject*> Make(const std::string& text, std::string& error) {
        std::vector<engine::GameObject*> roots;
        auto t = engine::Template::Parse("Assets/Stick.prefab.json", text, error);
        if (!t) return roots;
        engine::InstantiateOptions o;
        o.assets = Assets;
        engine::TemplateInstantiator::Instantiate(*t, o, roots, error);
        return roots;
    }
};

}  // namespace

TEST_F(StickTemplateComponentsTest, ReadsThePatternAndLinksItsColliders) {
    std::string error;
    // The empty ref in the collider leads to the template's root, where the field picks up the
    // StickPattern component, while "Groove" names a child. grooveDepth is left out on purpose to
    // see its default survive.
    auto roots = Make(R"({ "name": "Stick_0", "components": [
        { "component": "StickPattern", "patternLength": 20, "grooveWidth": 1.5,
          "rollGenerateSetting": {"asset": "Assets/Game/Setting/Roll_Wood.asset"},
          "grooveMeshParent": {"ref": "Groove"} } ],
      "children": [ { "name": "Groove" },
                    { "name": "Collider", "layer": 8,
                      "components": [ { "component": "StickCollidePart", "ownerPattern": {"ref": ""} } ] } ] })",
                      error);
    ASSERT_EQ(roots.size(), 1u) << error;
    auto* pattern = roots[0]->GetComponent<StickPattern>();
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->PatternLength(), 20.0f);
    EXPECT_EQ(pattern->GrooveWidth(), 1.5f);
    EXPECT_EQ(pattern->GrooveDepth(), 2.159f);  // default kept
    EXPECT_EQ(pattern->RollGenerateSetting(), gWood);
    EXPECT_EQ(pattern->GrooveMeshParent(), roots[0]->transform()->Find("Groove"));
    auto* part = roots[0]->transform()->Find("Collider")->gameObject()->GetComponent<StickCollidePart>();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->OwnerPattern(), pattern);
}

// The error has to name the offending field, so that the author of a template can find it.
TEST_F(StickTemplateComponentsTest, RefusesAnInvertedChannel) {
    std::string error;
    auto roots = Make(R"({ "name": "Stick_0", "components": [
        { "component": "StickPattern", "patternLength": 20, "grooveDepth": -1 } ] })",
                      error);
    EXPECT_NE(error.find("grooveDepth"), std::string::npos) << error;
}
