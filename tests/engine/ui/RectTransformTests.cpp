#include "tests/engine/ui/UiWorld.h"

using namespace engine;
using curlwood::test::UiFixture;

namespace {

class RectTransformTest : public UiFixture {};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(RectTransformTest, BottomLeftAnchoredRectInScreenPixels) {
    struct Case {
        Vector2 screen;
        Rect expected;  // screen pixels
    };
    const Case cases[] = {
        {{540, 960}, {50, 100, 150, 200}},     // half the reference: everything halves
        {{1080, 1920}, {100, 200, 300, 400}},  // the reference: canvas units are pixels
    };
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* go = MakeRect("Panel", canvas->transform(), {100, 200}, {300, 400});
    auto* rt = go->GetComponent<RectTransform>();
    for (const Case& c : cases) {
        Canvas::SetScreenSize(c.screen);
        canvas->RefreshLayout();
        ExpectRect(rt->CanvasRect(), 100, 200, 300, 400);
        ExpectRect(rt->ScreenRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST_F(RectTransformTest, StretchedAnchorsFollowTheParent) {
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* go = GameObject::Create("Bar", canvas->transform());
    auto* rt = RectTransform::Of(go);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 0.5f});
    rt->SetSizeDelta({-40, -20});  // 20 units in from left and right, 10 from bottom and top
    rt->SetAnchoredPosition({0, 0});
    ExpectRect(rt->CanvasRect(), 20, 10, 1040, 940);
    Canvas::SetScreenSize({540, 960});
    ExpectRect(rt->ScreenRect(), 10, 5, 520, 470);
}

TEST_F(RectTransformTest, TransformAndAnchoredPositionStayInStep) {
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* parent = MakeRect("Content", canvas->transform(), {200, 300}, {400, 400}, false);
    GameObject* go = GameObject::Create("Point", parent->transform());
    auto* rt = RectTransform::Of(go);  // centre anchors and pivot, 100 x 100
    rt->SetAnchoredPosition({10, 20});
    // The pivot sits 10, 20 from the parent's centre: canvas (410, 520).
    EXPECT_NEAR(rt->Position().x, 410, 1e-3f);
    EXPECT_NEAR(rt->Position().y, 520, 1e-3f);

    // A tween moves the world position; the anchored position follows.
    rt->SetPosition({500, 500, 0});
    EXPECT_NEAR(rt->AnchoredPosition().x, 100, 1e-3f);
    EXPECT_NEAR(rt->AnchoredPosition().y, 0, 1e-3f);
    ExpectRect(rt->CanvasRect(), 450, 450, 100, 100);

    // Changing anchors or pivot keeps the anchored position.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    EXPECT_NEAR(rt->AnchoredPosition().x, 100, 1e-3f);
    EXPECT_NEAR(rt->Position().x, 300, 1e-3f);  // now from the parent's bottom-left corner
}

TEST_F(RectTransformTest, ScaleAndRotationShapeTheHitArea) {
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* go = GameObject::Create("Panel", canvas->transform());
    auto* rt = RectTransform::Of(go);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetAnchoredPosition({540, 960});
    rt->SetSizeDelta({200, 100});
    EXPECT_TRUE(rt->ContainsCanvasPoint({630, 960}));
    go->transform()->SetLocalEulerAngles({0, 0, 90});  // now 100 wide, 200 tall
    EXPECT_FALSE(rt->ContainsCanvasPoint({630, 960}));
    EXPECT_TRUE(rt->ContainsCanvasPoint({540, 1050}));
    go->transform()->SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_FALSE(rt->ContainsCanvasPoint({540, 1050}));
    EXPECT_TRUE(rt->ContainsCanvasPoint({540, 1000}));  // 50 wide, 100 tall now
}

TEST_F(RectTransformTest, NoCanvasMeansNoScreenRect) {
    GameObject* go = GameObject::Create("Loose");
    auto* rt = RectTransform::Of(go);
    ExpectRect(rt->ScreenRect(), 0, 0, 0, 0);
    EXPECT_FALSE(rt->ContainsCanvasPoint({0, 0}));
}

TEST_F(RectTransformTest, ViewportCentreIsTheReferenceCentre) {
    // The camera type lives with the renderer; this checks the step after
    // its world-to-viewport: viewport point to reference-layout pixels.
    Vector2 p = Canvas::ViewportToReference({0.5f, 0.5f});
    EXPECT_FLOAT_EQ(p.x, 540);
    EXPECT_FLOAT_EQ(p.y, 960);
    Vector2 corner = Canvas::ViewportToReference({1, 0});
    EXPECT_FLOAT_EQ(corner.x, 1080);
    EXPECT_FLOAT_EQ(corner.y, 0);
    Canvas* canvas = MakeCanvas("Form", 0);
    Canvas::SetScreenSize({1080, 2340});
    EXPECT_FLOAT_EQ(canvas->ViewportToCanvas({0.5f, 0.5f}).y, 1170)
        << "canvas units follow the taller screen";
}

}  // namespace
