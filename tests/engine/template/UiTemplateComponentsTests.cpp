// The UI components as template components: a form-like tree with its
// layout, images, texts and a button read from JSON, and bad values refused
// with their path.
#include "engine/template/EngineTemplateComponents.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateInstantiator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InvisibleGraphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Reads a small form from JSON and checks its canvas, layout, graphics, text and button, then
// checks that bad UI values are refused with an exact path. The helper parses and instantiates the
// text after set-up has registered the component readers. The screen size is shared by all
// canvases rather than held by one object, so the fixture puts it at 1080 by 1920 before and after
// each test. One test changes it midway to see that anchored positions hold.
class UiTemplateComponentsTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Canvas::SetScreenSize({1080, 1920});
        RegisterEngineTemplateComponents();
    }
    // The world is taken down first and the size is restored afterwards, so a test that changed
    // the screen does not pass its size on to the next one.
    void TearDown() override {
        EngineFixture::TearDown();
        Canvas::SetScreenSize({1080, 1920});
    }
    // Uses default options without an asset source, so the prefabs here hold no asset references.
    // Null means that parsing or instantiation failed, with the reason in the error string.
    GameObject* Make(const char* text, std::string& error) {
        auto t = Template::Parse("Assets/U.prefab.json", text, error);
        std::vector<GameObject*> roots;
        if (t && TemplateInstantiator::Instantiate(*t, {}, roots, error)) return roots[0];
        return nullptr;
    }
};

TEST_F(UiTemplateComponentsTest, AFormTreeReadsItsLayoutGraphicsAndButton) {
    std::string error;
    GameObject* go = Make(R"({ "name": "Form", "components": [ { "component": "Canvas", "matchMode": "height" } ],
        "children": [
          { "name": "Bar", "components": [
              { "component": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                "sizeDelta": [600, 40], "anchoredPosition": [0, 120] },
              { "component": "Image", "color": [1, 0.5, 0, 1], "type": "filled", "fillMethod": "radial360",
                "fillOrigin": 2, "fillClockwise": false, "fillAmount": 0.25, "raycastTarget": false } ] },
          { "name": "Label", "components": [
              { "component": "Text", "text": "LEVEL: 3", "fontSize": 64, "alignment": "upperLeft",
                "color": [1, 1, 1] } ] },
          { "name": "Next", "components": [
              { "component": "Image" }, { "component": "Button", "pressedColor": [0.5, 0.5, 0.5, 1] },
              { "component": "EventTrigger" } ] },
          { "name": "Touch", "components": [ { "component": "InvisibleGraphic" } ] } ] })",
                          error);
    ASSERT_NE(go, nullptr) << error;
    // Choices are written as lower-case words in the JSON, and each must map to its enum value:
    // "height" here, then "filled", "radial360" and "upperLeft" further down.
    EXPECT_EQ(go->GetComponent<Canvas>()->matchMode, ScreenMatchMode::MatchHeight);

    GameObject* bar = go->transform()->Find("Bar")->gameObject();
    auto* rt = bar->GetComponent<RectTransform>();
    EXPECT_EQ(rt->AnchorMin(), Vector2(0.5f, 0));
    EXPECT_EQ(rt->Pivot(), Vector2(0.5f, 0));
    EXPECT_EQ(rt->SizeDelta(), Vector2(600, 40));
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(0, 120));
    auto* image = bar->GetComponent<Image>();
    EXPECT_EQ(image->type, Image::Type::Filled);
    EXPECT_EQ(image->fillMethod, Image::FillMethod::Radial360);
    // The origin is written as a plain number, and 2 is the value of the top edge for this fill.
    // Reordering the origin constants would change the meaning of existing templates.
    EXPECT_EQ(image->fillOrigin, Image::Top);
    EXPECT_FALSE(image->fillClockwise);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_FLOAT_EQ(image->color.g, 0.5f);

    auto* text = go->transform()->Find("Label")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(text->text, "LEVEL: 3");
    EXPECT_FLOAT_EQ(text->fontSize, 64);
    EXPECT_EQ(text->alignment, TextAnchor::UpperLeft);

    GameObject* next = go->transform()->Find("Next")->gameObject();
    // The other button colours are left out of the JSON; giving the pressed colour alone is
    // enough.
    EXPECT_FLOAT_EQ(next->GetComponent<Button>()->pressedColor.r, 0.5f);
    EXPECT_NE(next->GetComponent<EventTrigger>(), nullptr);
    EXPECT_TRUE(go->transform()->Find("Touch")->gameObject()->GetComponent<InvisibleGraphic>()->DrawsNothing());

    // Laid out on a screen of another size, anchored elements keep their place from their anchors.
    Canvas::SetScreenSize({720, 1600});
    go->SetActive(true);
    // Lays the form out at once, so the check below does not need a frame to pass.
    go->GetComponent<Canvas>()->RefreshLayout();
    // The anchored position is an offset from the anchors, not a place on the screen. Going from
    // 1080 by 1920 to 720 by 1600 moves the anchors, but the stored offset must remain (0, 120).
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(0, 120));
}

// Messages are matched in full, including the asset name. A misspelt key such as "colour" must be
// an error rather than be ignored, or the author of a template would see only a default colour and
// no hint why.
TEST_F(UiTemplateComponentsTest, BadValuesNameTheirPath) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // a font size of nothing
        {R"({ "name": "U", "components": [ { "component": "Text", "fontSize": -3 } ] })",
         "Assets/U.prefab.json: $.components[0].fontSize: expected a size above 0"},
        // a fill origin no fill has
        {R"({ "name": "U", "components": [ { "component": "Image", "fillOrigin": 7 } ] })",
         "Assets/U.prefab.json: $.components[0].fillOrigin: expected 0 to 3"},
        // an anchor that is not a pair of numbers
        {R"({ "name": "U", "components": [ { "component": "RectTransform", "anchorMin": "left" } ] })",
         "Assets/U.prefab.json: $.components[0].anchorMin: expected an array of 2 numbers"},
        // a misspelt field
        {R"({ "name": "U", "components": [ { "component": "Image", "colour": [1, 1, 1] } ] })",
         "Assets/U.prefab.json: $.components[0].colour: unknown field"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The expected message is printed on failure, as it identifies the case that should have
        // been refused.
        EXPECT_EQ(Make(c.text, error), nullptr) << c.expected;
        EXPECT_EQ(error, c.expected);
    }
}

}  // namespace
