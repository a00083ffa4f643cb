// Templates: parsing, two-pass instantiation, and errors that name the file
// and the JSON path.
#include "engine/template/ComponentRegistry.h"
#include "engine/template/LayerNames.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInstantiator.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Exercises the template system from end to end with a test component that has one field of each
// kind the reader is asked for. The fixture registers that component and a named layer, then a
// helper parses JSON into a template and instantiates it with a fake asset source. References are
// written as object paths and come out as pointers into the new tree. The remaining tests cover
// repeated use of one template, scenes with several roots, replaced registrations, and the errors
// and clean-up that follow bad input.
class Probe : public Behaviour {
public:
    float speed = 1;
    int count = 0;
    std::string label;
    Transform* target = nullptr;
    Probe* partner = nullptr;
    std::vector<GameObject*> list;
    std::shared_ptr<std::string> note;
    // Starts at -1, which is neither the default speed of 1 nor the 4.5 in the good template, so
    // the value tells apart a wake that never ran, one that ran before the fields were read, and
    // one that ran after.
    float speedSeenInAwake = -1;
    void Awake() override { speedSeenInAwake = speed; }
};

// Ties each JSON key to a member. A key that is not asked for here is reported as an unknown
// field, so a new member needs its own line before templates can use it. Calling this again before
// each test is fine, as a later registration replaces the earlier one.
void RegisterProbe() {
    ComponentRegistry::Register<Probe>("Probe", [](Probe& p, FieldReader& f) {
        f.Float("speed", p.speed);
        f.Int("count", p.count);
        f.String("label", p.label);
        f.Ref("target", p.target);
        f.Ref("partner", p.partner);
        f.RefList("list", p.list);
        f.Asset("note", p.note);
    });
    // Lets templates write the layer as "Stick" instead of 8.
    LayerNames::Register("Stick", 8);
}

// Hands out one note and refuses everything else. The type must match as well as the path, because
// the returned pointer no longer carries its type.
std::shared_ptr<void> FakeAssets(const std::string& path, std::type_index type, std::string& error) {
    if (path == "Assets/Note.txt" && type == typeid(std::string))
        return std::make_shared<std::string>("hello");
    error = "no such file";
    return nullptr;
}

class TemplateTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterProbe();
    }
    // Returns an empty list when parsing fails. After a failed instantiation it returns the list
    // as the instantiator left it, and the error tests require that to be empty too.
    std::vector<GameObject*> Make(const std::string& text, std::string& error) {
        std::vector<GameObject*> roots;
        auto t = Template::Parse("Assets/T.prefab.json", text, error);
        if (!t) return roots;
        InstantiateOptions o;
        o.assets = FakeAssets;
        TemplateInstantiator::Instantiate(*t, o, roots, error);
        return roots;
    }
};

// With a single root, reference paths start below it: "Arm/Hand" is a grandchild and the empty
// path is the root itself. The root refers to objects that appear later in the text, and the two
// test components refer to each other, so references cannot be settled while objects are being
// created one by one.
constexpr const char* kGood = R"({
  "name": "Root", "layer": "Stick", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
  "components": [ { "component": "Probe", "speed": 4.5, "count": 3, "label": "a",
                    "target": {"ref": "Arm/Hand"}, "partner": {"ref": "Arm"},
                    "list": [{"ref": ""}, {"ref": "Arm/Hand"}], "note": {"asset": "Assets/Note.txt"} } ],
  "children": [
    { "name": "Arm", "layer": 9, "active": false, "components": [ { "component": "Probe", "partner": {"ref": ""} } ],
      "children": [ { "name": "Hand", "position": [0, 0, 1] } ] } ] })";

TEST_F(TemplateTest, InstantiatesPoseLayersFieldsAndReferences) {
    std::string error;
    auto roots = Make(kGood, error);
    ASSERT_EQ(roots.size(), 1u) << error;
    GameObject* root = roots[0];
    EXPECT_EQ(root->Name(), "Root");
    // The root gives its layer by name and the arm gives the number 9, so both ways of writing a
    // layer are covered.
    EXPECT_EQ(root->Layer(), 8);
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_NEAR(root->transform()->LocalPosition().z, 3, 1e-5);
    EXPECT_NEAR(root->transform()->LocalScale().x, 2, 1e-5);
    // The angle has a wider tolerance than the position and scale, leaving room for rounding when
    // a rotation is read back as degrees.
    EXPECT_NEAR(root->transform()->LocalEulerAngles().y, 90, 1e-3);

    Transform* arm = root->transform()->Find("Arm");
    Transform* hand = root->transform()->Find("Arm/Hand");
    ASSERT_TRUE(arm && hand);
    EXPECT_EQ(arm->gameObject()->Layer(), 9);
    EXPECT_FALSE(arm->gameObject()->ActiveSelf());

    auto* p = root->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 4.5f);
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->label, "a");
    EXPECT_EQ(p->target, hand);
    // The same kind of path, "Arm", yields a component here because the member is a component
    // pointer; the wanted type decides what is looked up on the object found.
    EXPECT_EQ(p->partner, arm->gameObject()->GetComponent<Probe>());
    ASSERT_EQ(p->list.size(), 2u);
    // The empty path stands for the root, so the first list entry is the very object that owns the
    // list. Order in the list follows the JSON.
    EXPECT_EQ(p->list[0], root);
    EXPECT_EQ(p->list[1], hand->gameObject());
    ASSERT_TRUE(p->note);
    EXPECT_EQ(*p->note, "hello");
    // Fields are in place before the component wakes.
    EXPECT_FLOAT_EQ(p->speedSeenInAwake, 4.5f);
    // Closes the loop between the two components. The arm is inactive, which must not keep its
    // fields and references from being filled in.
    EXPECT_EQ(arm->gameObject()->GetComponent<Probe>()->partner, p);
}

// Parsing happens once and the result is instantiated twice, so instantiation must not use up the
// template or store pointers to created objects in it.
TEST_F(TemplateTest, OneTemplateMakesIndependentInstances) {
    std::string error;
    auto t = Template::Parse("Assets/T.prefab.json", kGood, error);
    ASSERT_TRUE(t) << error;
    InstantiateOptions o;
    o.assets = FakeAssets;
    std::vector<GameObject*> a, b;
    ASSERT_TRUE(TemplateInstantiator::Instantiate(*t, o, a, error)) << error;
    ASSERT_TRUE(TemplateInstantiator::Instantiate(*t, o, b, error)) << error;
    ASSERT_NE(a[0], b[0]);
    // Each instance's references point into itself.
    EXPECT_EQ(b[0]->GetComponent<Probe>()->target, b[0]->transform()->Find("Arm/Hand"));
    // Checked after the second instantiation, so it also shows that making b did not redirect the
    // references in a.
    EXPECT_EQ(a[0]->GetComponent<Probe>()->target, a[0]->transform()->Find("Arm/Hand"));
}

// A top-level array gives several roots, and a path then begins with a root's name: "B/C" is the
// child C of root B. The reference crosses from one root to another that is listed after it.
TEST_F(TemplateTest, SceneTemplatesHaveSeveralRootsAndPathsStartAtARoot) {
    std::string error;
    auto roots =
        Make(R"([ { "name": "A", "components": [ { "component": "Probe", "target": {"ref": "B/C"} } ] },
                           { "name": "B", "children": [ { "name": "C" } ] } ])",
             error);
    ASSERT_EQ(roots.size(), 2u) << error;
    EXPECT_EQ(roots[0]->GetComponent<Probe>()->target, roots[1]->transform()->Find("C"));
}

// The reader leaves a member alone when its key is absent, so the values set in the class itself
// remain.
TEST_F(TemplateTest, AbsentFieldsKeepDefaults) {
    std::string error;
    auto roots = Make(R"({ "name": "R", "components": [ { "component": "Probe" } ] })", error);
    ASSERT_EQ(roots.size(), 1u) << error;
    EXPECT_FLOAT_EQ(roots[0]->GetComponent<Probe>()->speed, 1);
    EXPECT_EQ(roots[0]->GetComponent<Probe>()->target, nullptr);
}

// Each expected text begins at the JSON path; the file name is added in the comparison. The cases
// reach errors from both steps, from text that is not JSON to references that lead nowhere.
TEST_F(TemplateTest, ErrorsNameTheFileAndTheJsonPath) {
    struct Case {
        const char* what;
        const char* text;
        const char* expected;  // after "Assets/T.prefab.json: "
    };
    const Case cases[] = {
        // a component type nobody registered
        {"unknown component",
         R"({ "name": "R", "children": [ { "name": "C", "components": [ { "component": "Nope" } ] } ] })",
         "$.children[0].components[0].component: unknown component 'Nope'"},
        // a number field given a string
        {"wrong field type",
         R"({ "name": "R", "components": [ { "component": "Probe", "speed": "fast" } ] })",
         "$.components[0].speed: expected a number"},
        // a fraction where a whole number is wanted
        {"fraction for int", R"({ "name": "R", "components": [ { "component": "Probe", "count": 1.5 } ] })",
         "$.components[0].count: expected a whole number"},
        // a reference to an object the template does not have
        {"dangling reference",
         R"({ "name": "R", "components": [ { "component": "Probe", "target": {"ref": "Missing/Thing"} } ] })",
         "$.components[0].target: no object 'Missing/Thing' in this template"},
        // a reference to an object without the wanted component
        {"reference to wrong kind",
         R"({ "name": "R", "components": [ { "component": "Probe", "partner": {"ref": "C"} } ], "children": [ { "name": "C" } ] })",
         "$.components[0].partner: 'C': the object carries no component of the wanted type"},
        // one bad entry of a reference list
        {"dangling list entry",
         R"({ "name": "R", "components": [ { "component": "Probe", "list": [{"ref": ""}, {"ref": "X"}] } ] })",
         "$.components[0].list[1]: no object 'X' in this template"},
        // an asset that cannot be loaded
        {"missing asset",
         R"({ "name": "R", "components": [ { "component": "Probe", "note": {"asset": "Assets/None.txt"} } ] })",
         "$.components[0].note: cannot load asset 'Assets/None.txt': no such file"},
        // a misspelt field
        {"unknown field", R"({ "name": "R", "components": [ { "component": "Probe", "sped": 2 } ] })",
         "$.components[0].sped: unknown field"},
        // a layer name nobody registered
        {"unknown layer", R"({ "name": "R", "layer": "Nowhere" })", "$.layer: unknown layer 'Nowhere'"},
        // a position that is not three numbers
        {"bad position", R"({ "name": "R", "position": [1, 2] })",
         "$.position: expected an array of 3 numbers"},
        // an object without a name
        {"missing name", R"({ "children": [ {} ], "name": "R" })",
         "$.children[0].name: every object needs a name"},
        // not JSON at all
        {"garbage", "\x01{nope", "$: not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Counted anew for each case, so the check after the frame concerns only what this load
        // may have left in the world.
        size_t before = engine->Objects().size();
        auto roots = Make(c.text, error);
        EXPECT_TRUE(roots.empty()) << c.what;
        EXPECT_EQ(error, std::string("Assets/T.prefab.json: ") + c.expected) << c.what;
        // A failed instantiation leaves nothing behind after the frame.
        StepFrames(1);
        EXPECT_EQ(engine->Objects().size(), before) << c.what;
    }
}

// Builds 201 objects inside one another, the first plus 200 children. Brackets are balanced, so
// the refusal comes from the depth and not from broken JSON.
TEST_F(TemplateTest, DeepNestingIsRefused) {
    std::string text = R"({"name":"x")";
    for (int i = 0; i < 200; ++i) text += R"(,"children":[{"name":"x")";
    // Each round closes one child object and the list that holds it; the brace added after the
    // loop closes the outermost object.
    for (int i = 0; i < 200; ++i) text += "}]";
    text += "}";
    std::string error;
    EXPECT_TRUE(Make(text, error).empty());
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

// Only the second reader sets the count to 99, while the default is 0, so the count shows which of
// the two ran. It also shows that one component type can be registered under more than one name.
TEST_F(TemplateTest, ALaterRegistrationReplacesTheName) {
    ComponentRegistry::Register<Probe>("Replaced",
                                       [](Probe& p, FieldReader& f) { f.Float("speed", p.speed); });
    ComponentRegistry::Register<Probe>("Replaced", [](Probe& p, FieldReader& f) {
        f.Float("speed", p.speed);
        p.count = 99;
    });
    std::string error;
    auto roots = Make(R"({ "name": "R", "components": [ { "component": "Replaced", "speed": 2 } ] })", error);
    ASSERT_EQ(roots.size(), 1u) << error;
    EXPECT_EQ(roots[0]->GetComponent<Probe>()->count, 99);
}

TEST_F(TemplateTest, TruncatedAndOutOfRangeInputFailsCleanly) {
    // Every prefix of a good template either parses or names the file.
    std::string good = kGood;
    // Lengths run from 0, the empty text, to one character short of the whole, so the text is cut
    // at each possible place, including inside strings, numbers and nested lists.
    for (size_t n = 0; n < good.size(); ++n) {
        std::string error;
        auto t = engine::Template::Parse("Assets/T.prefab.json", good.substr(0, n), error);
        if (!t) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // that the message begins with the file name.
            EXPECT_EQ(error.rfind("Assets/T.prefab.json: ", 0), 0u) << n;
        }
    }
    struct Case {
        const char* text;
        const char* expected;
    };
    // These numbers are valid JSON but do not fit their target. 1e300 fits a double but not a
    // float, whose largest value is about 3.4e38, and 1e39 is just past that. 18446744073709551615
    // is 2^64 - 1, and 4294967301 is 2^32 + 5, so keeping only the low 32 bits would turn it into
    // a valid layer 5.
    const Case cases[] = {
        // a float that does not fit
        {R"({ "name": "R", "components": [ { "component": "Probe", "speed": 1e300 } ] })",
         "$.components[0].speed: expected a number"},
        // an unsigned integer that wraps to -1
        {R"({ "name": "R", "components": [ { "component": "Probe", "count": 18446744073709551615 } ] })",
         "$.components[0].count: expected a whole number"},
        // a layer that wraps to 5
        {R"({ "name": "R", "layer": 4294967301 })", "$.layer: a layer number is 0 to 31"},
        // a position out of float range
        {R"({ "name": "R", "position": [0, 1e39, 0] })", "$.position: expected numbers that fit a float"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_TRUE(Make(c.text, error).empty()) << c.text;
        EXPECT_EQ(error, std::string("Assets/T.prefab.json: ") + c.expected);
    }
}

}  // namespace
