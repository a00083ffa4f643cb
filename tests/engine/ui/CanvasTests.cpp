#include "tests/engine/ui/UiWorld.h"

using namespace engine;
using curlwood::test::UiFixture;

namespace {

class CanvasTest : public UiFixture {};

// With N forms sorted from lowest to highest, form i counted from 0 lies at far * (N - i) / N. For
// four forms and a far plane of 1000 that gives 1000, 750, 500 and 250, so order 302, the third
// lowest, lands at 500.
TEST_F(CanvasTest, PlaneDistancesSpreadOverTheFarClipAfterRestacking) {
    struct Case {
        const char* what;
        std::vector<int> sortingOrders;  // in the order the forms are listed
        std::vector<float> expected;     // plane distance of each listed form
    };
    const Case cases[] = {
        // four forms, listed out of order: lowest at the far plane, each next F/N closer
        {"four", {302, 100, 600, 301}, {500, 1000, 250, 750}},
        // one form sits at the full far distance
        {"one", {300}, {1000}},
        // equal orders keep their listed order
        {"ties", {300, 300}, {1000, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Canvas*> listed;
        for (int order : c.sortingOrders) listed.push_back(MakeCanvas("Form", order));
        // The call sorts the list it is given. Working on a copy keeps the listed order, which the
        // expected distances are paired with.
        std::vector<Canvas*> work = listed;
        Canvas::AssignPlaneDistances(work, 1000);
        for (size_t i = 0; i < listed.size(); ++i)
            EXPECT_FLOAT_EQ(listed[i]->PlaneDistance(), c.expected[i]) << i;
        for (size_t i = 1; i < work.size(); ++i)
            EXPECT_LE(work[i - 1]->SortingOrder(), work[i]->SortingOrder());
    }

    std::vector<Canvas*> none;
    Canvas::AssignPlaneDistances(none, 1000);  // nothing to do, nothing broken
    EXPECT_TRUE(none.empty());
}

// Three forms at 900 lie at 900, 600 and 300. With the middle one gone, the remaining two are
// spread again to 900 and 450, so the distances must be assigned anew whenever a form closes.
TEST_F(CanvasTest, ClosingAFormRespacesTheRest) {
    std::vector<Canvas*> open = {MakeCanvas("A", 101), MakeCanvas("B", 300), MakeCanvas("C", 600)};
    Canvas::AssignPlaneDistances(open, 900);
    EXPECT_FLOAT_EQ(open[2]->PlaneDistance(), 300);
    open.erase(open.begin() + 1);
    Canvas::AssignPlaneDistances(open, 900);
    EXPECT_FLOAT_EQ(open[0]->PlaneDistance(), 900);
    EXPECT_FLOAT_EQ(open[1]->PlaneDistance(), 450);
}

// The order is the group times 100 plus the position within it, so group 3 at position 2 gives
// 302.
TEST_F(CanvasTest, GroupStackingGivesSortingOrders) {
    EXPECT_EQ(Canvas::StackSortingOrder(3, 0), 300);
    EXPECT_EQ(Canvas::StackSortingOrder(3, 2), 302);
    EXPECT_EQ(Canvas::StackSortingOrder(6, 0), 600);
}

TEST_F(CanvasTest, ScalesFromTheReferenceResolution) {
    struct Case {
        Vector2 screen;
        ScreenMatchMode mode;
        float scale;
        Vector2 canvasSize;
    };
    // The scale is the matched side divided by the same side of the 1080 by 1920 reference, and
    // the canvas size is the screen divided by that scale. Matching height on 720 by 1280 gives
    // 1280 / 1920 = 2/3, and 720 / (2/3) = 1080.
    const Case cases[] = {
        {{1080, 1920}, ScreenMatchMode::MatchWidth, 1.0f, {1080, 1920}},  // the reference itself
        {{540, 960}, ScreenMatchMode::MatchWidth, 0.5f, {1080, 1920}},    // same aspect, half size
        {{1080, 2340}, ScreenMatchMode::MatchWidth, 1.0f, {1080, 2340}},  // taller phone: more height
        {{720, 1280}, ScreenMatchMode::MatchHeight, 2.0f / 3, {1080, 1920}},
        {{1280, 1920}, ScreenMatchMode::MatchHeight, 1.0f, {1280, 1920}},  // wider: more width
    };
    Canvas* canvas = MakeCanvas("Form", 0);
    for (const Case& c : cases) {
        Canvas::SetScreenSize(c.screen);
        canvas->matchMode = c.mode;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->CanvasSize().x, c.canvasSize.x, 1e-2f);
        EXPECT_NEAR(canvas->CanvasSize().y, c.canvasSize.y, 1e-2f);
    }
}

TEST_F(CanvasTest, RefusesAnEmptyScreen) {
    LogCapture log;
    Canvas::SetScreenSize({540, 960});
    Canvas::SetScreenSize({0, 960});
    Canvas::SetScreenSize({std::numeric_limits<float>::quiet_NaN(), 960});
    EXPECT_EQ(Canvas::ScreenSize(), Vector2(540, 960));
    // The zero width and the NaN width each log one error, and the size checked above is still the
    // last good one. NaN needs its own case, since ordinary comparisons with it are false.
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(CanvasTest, ResizeKeepsTopAnchoredElementsAtTheTop) {
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* title = GameObject::Create("Title", canvas->transform());
    auto* rt = RectTransform::Of(title);
    rt->SetAnchorMin({0.5f, 1});
    // Both anchors sit at the top middle, so the offset of -150 is measured down from the top
    // edge: the centre is at 1920 - 150 = 1770, and at 2340 - 150 = 2190 on the taller screen.
    rt->SetAnchorMax({0.5f, 1});
    rt->SetSizeDelta({600, 200});
    rt->SetAnchoredPosition({0, -150});
    EXPECT_NEAR(rt->CanvasRect().Center().y, 1920 - 150, 1e-3f);

    Canvas::SetScreenSize({1080, 2340});
    // Lets a frame pass after the resize before the layout is read again.
    StepFrames(1);
    EXPECT_NEAR(rt->AnchoredPosition().y, -150, 1e-3f);
    EXPECT_NEAR(rt->CanvasRect().Center().y, 2340 - 150, 1e-3f);
    EXPECT_NEAR(rt->ScreenRect().Center().x, 540, 1e-3f);
}

// A notch and rounded corners: elements anchored to an edge move in by the
// inset, stretched ones shrink to the safe part, and a point on the screen is
// the same canvas point as before (the scene under the UI does not move).
TEST_F(CanvasTest, SafeInsetsKeepEdgeAnchoredElementsInsideAndCanvasUnitsWhereTheyWere) {
    Canvas* canvas = MakeCanvas("Form", 300);
    auto add = [&](const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 size, Vector2 at) {
        auto* rt = RectTransform::Of(GameObject::Create(name, canvas->transform()));
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        return rt;
    };
    RectTransform* hud = add("Hud", {0.5f, 1}, {0.5f, 1}, {600, 200}, {0, -150});
    RectTransform* button = add("Button", {1, 0}, {1, 0}, {200, 100}, {-120, 80});
    RectTransform* backdrop = add("Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0});

    // At half the reference size: 66 screen pixels on top, 17 at the bottom, 10 on the right.
    Canvas::SetScreenSize({540, 960});
    Canvas::SetSafeInsets({0, 17}, {10, 66});
    StepFrames(1);
    EXPECT_NEAR(hud->CanvasRect().Center().y, 1920 - 132 - 150, 1e-3f) << "below the notch";
    EXPECT_NEAR(hud->CanvasRect().Center().x, (1080 - 20) / 2.0f, 1e-3f) << "centred in the safe width";
    EXPECT_NEAR(button->CanvasRect().Center().x, 1080 - 20 - 120, 1e-3f);
    EXPECT_NEAR(button->CanvasRect().Center().y, 34 + 80, 1e-3f) << "above the rounded corner";
    Rect safe = backdrop->CanvasRect();
    EXPECT_NEAR(safe.x, 0, 1e-3f);
    EXPECT_NEAR(safe.y, 34, 1e-3f);
    EXPECT_NEAR(safe.width, 1060, 1e-3f);
    EXPECT_NEAR(safe.height, 1920 - 34 - 132, 1e-3f);
    EXPECT_EQ(canvas->ScreenToCanvas({270, 480}), Vector2(540, 960)) << "canvas units still count from the corner";

    Canvas::SetSafeInsets({0, 0}, {0, 0});
    StepFrames(1);
    EXPECT_NEAR(hud->CanvasRect().Center().y, 1920 - 150, 1e-3f) << "back where it was without a notch";
    EXPECT_NEAR(backdrop->CanvasRect().height, 1920, 1e-3f);
}

}  // namespace
