// The portrait game's rectangle on windows of every shape, the UI scale in
// it, and surface positions mapped into it (bars refused or clamped).
#include "engine/core/GameObject.h"
#include "engine/platform/Letterbox.h"
#include "engine/ui/Canvas.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace engine;

namespace {

class LetterboxTest : public curlwood::test::EngineFixture {
protected:
    // Canvas::SetScreenSize changes a static setting that outlives the test. It goes back to the
    // reference size here, or a later test would lay out its UI for the last window shape tried, a
    // 1 x 1 view.
    void TearDown() override {
        Canvas::SetScreenSize(kReferenceResolution);
        EngineFixture::TearDown();
    }
};

TEST_F(LetterboxTest, EachWindowShapeGetsTheCentredPortraitAndItsScale) {
    struct Case {
        int surfaceWidth, surfaceHeight;
        Letterbox::Rect view;
        float scale;        // game pixels per design pixel (540 x 960)
        float canvasScale;  // screen pixels per UI unit (1080 x 1920 layout)
    };
    // Sizes round to the nearest pixel and offsets round down. For 1280 x 720 the width is 720 * 9
    // / 16 = 405 and the offset (1280 - 405) / 2 = 437.5 becomes 437. For 300 x 2000 the height is
    // 300 * 16 / 9 = 533.3, so 533, and the offset 733.5 becomes 733.
    const Case cases[] = {
        {1280, 720, {437, 0, 405, 720}, 0.75f, 0.375f},                   // landscape: bars left and right
        {540, 960, {0, 0, 540, 960}, 1.0f, 0.5f},                         // the design itself: no bars
        {1080, 1920, {0, 0, 1080, 1920}, 2.0f, 1.0f},                     // a full-HD phone: doubled
        {1000, 1000, {218, 0, 563, 1000}, 1000 / 960.0f, 563 / 1080.0f},  // square: 562.5 rounds up
        {300, 2000, {0, 733, 300, 533}, 300 / 540.0f, 300 / 1080.0f},     // very tall: bars above and below
        {1, 1, {0, 0, 1, 1}, 1 / 960.0f, 1 / 1080.0f},  // the smallest surface keeps a pixel
    };
    Canvas* canvas = GameObject::Create("Form")->AddComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.surfaceWidth) + "x" + std::to_string(c.surfaceHeight));
        Letterbox::Rect view = Letterbox::Fit(c.surfaceWidth, c.surfaceHeight);
        EXPECT_EQ(view, c.view) << view.x << "," << view.y << " " << view.width << "x" << view.height;
        // The scale is the smaller of width / 540 and height / 960, taken from the surface and not
        // from the rounded view. At 1000 x 1000 that is 1000 / 960 = 1.0417, while the rounded
        // view would give 563 / 540 = 1.0426 and fail the tolerance.
        EXPECT_NEAR(Letterbox::Scale(c.surfaceWidth, c.surfaceHeight), c.scale, 1e-5f);
        // Centred: the two bars differ by a pixel at most.
        int barsX = c.surfaceWidth - view.width, barsY = c.surfaceHeight - view.height;
        // An odd remainder cannot be split evenly: 1280 - 405 leaves 875 pixels, 437 on the left
        // and 438 on the right, so 875 - 2 * 437 = 1.
        EXPECT_LE(std::abs(barsX - 2 * view.x), 1);
        EXPECT_LE(std::abs(barsY - 2 * view.y), 1);
        // The UI laid out in the view: the whole 1080 x 1920 layout, scaled alike on both axes.
        Canvas::SetScreenSize({static_cast<float>(view.width), static_cast<float>(view.height)});
        // The view's width decides the UI scale. At 563 x 1000 it is 563 / 1080, not 1000 / 1920,
        // and the two differ by more than the tolerance.
        EXPECT_NEAR(canvas->ScaleFactor(), c.canvasScale, 1e-5f);
        // Rounding the view to whole pixels shifts the layout height a little: 1000 / (563 / 1080)
        // is 1918.3 units, within the 4 allowed. The 1 x 1 view would come out 1080 units high, so
        // tiny views are left out.
        if (view.width >= 100) {
            EXPECT_NEAR(canvas->CanvasSize().y, 1920, 4.0f) << "never stretched";
        }
    }
    // A surface with a zero or negative side gives an empty view, and a surface of no size a scale
    // of 0, so callers have a plain value to test for.
    EXPECT_TRUE(Letterbox::Fit(0, 720).Empty());
    EXPECT_TRUE(Letterbox::Fit(1280, -5).Empty());
    EXPECT_EQ(Letterbox::Scale(0, 0), 0.0f);
}

TEST_F(LetterboxTest, APhoneScreenIsFilledUpToNineByTwentyAndBarredBeyond) {
    struct Case {
        const char* what;
        int surfaceWidth, surfaceHeight;
        Letterbox::Rect view;
    };
    // Between 9:16 and 9:20 the view is the whole surface: 2532 / 1170 = 2.16 lies in that range.
    // Beyond it the height stops at 20 / 9 of the width, so 300 x 2000 gets 666.7 rounded to 667,
    // with the offset 666.5 cut to 666. Surfaces wider than 9:16 get the same view as from Fit.
    const Case cases[] = {
        {"390x844 at 3x (9:19.5): filled", 1170, 2532, {0, 0, 1170, 2532}},
        {"9:16 as designed", 1080, 1920, {0, 0, 1080, 1920}},
        {"9:20 exactly", 1080, 2400, {0, 0, 1080, 2400}},
        {"taller than 9:20: bars above and below", 300, 2000, {0, 666, 300, 667}},
        {"landscape: pillarboxed as on the desktop", 1280, 720, {437, 0, 405, 720}},
        {"square", 1000, 1000, {218, 0, 563, 1000}},
        {"the smallest surface keeps a pixel", 1, 1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Letterbox::Rect view = Letterbox::FitTall(c.surfaceWidth, c.surfaceHeight);
        EXPECT_EQ(view, c.view) << view.x << "," << view.y << " " << view.width << "x" << view.height;
        // Never stretched: the view is between 9:16 and 9:20 (or a pixel from it).
        if (view.width >= 100) {
            float aspect = static_cast<float>(view.height) / static_cast<float>(view.width);
            // The 0.01 covers rounding to whole pixels: 1000 / 563 = 1.776 falls just short of 16
            // / 9 = 1.778, and 667 / 300 = 2.223 just passes 20 / 9 = 2.222.
            EXPECT_GE(aspect, 16.0f / 9.0f - 0.01f);
            EXPECT_LE(aspect, 20.0f / 9.0f + 0.01f);
        }
    }
    EXPECT_TRUE(Letterbox::FitTall(0, 844).Empty());
}

TEST_F(LetterboxTest, SurfacePositionsMapIntoTheViewAndBarsAreOutside) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Letterbox::Rect view;
        Vector2 surface;
        bool inside;
        Vector2 game;     // when inside
        Vector2 clamped;  // the nearest game pixel centre
    };
    // The views are {437, 0, 405, 720} and {0, 733, 300, 533}. A game position is the surface
    // position less the view's corner, so 640 becomes 203 in the wide view and 1000 becomes 267 in
    // the tall one.
    const Letterbox::Rect wide = Letterbox::Fit(1280, 720), tall = Letterbox::Fit(300, 2000);
    // The view is half open: x = 437 is inside, x = 437 + 405 = 842 is not. Clamping goes to pixel
    // centres, here 0.5 to 404.5, so even a position inside can move, as 437.0 maps to 0 but
    // clamps to 0.5. NaN counts as outside and clamps to the first column, while its valid y is
    // kept.
    const Case cases[] = {
        {"first pixel of the view", wide, {437.5f, 0.5f}, true, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"middle of the window", wide, {640, 360}, true, {203, 360}, {203, 360}},
        {"left bar", wide, {436.5f, 360}, false, {}, {0.5f, 360}},
        {"right bar, just past the view", wide, {842.5f, 100}, false, {}, {404.5f, 100}},
        {"the view's right edge belongs to the bar", wide, {842.0f, 100}, false, {}, {404.5f, 100}},
        {"the view's top edge belongs to the window's edge", wide, {600, 720}, false, {}, {163, 719.5f}},
        {"the view's left edge is its first column", wide, {437.0f, 100}, true, {0, 100}, {0.5f, 100}},
        {"window corner", wide, {1279.5f, 719.5f}, false, {}, {404.5f, 719.5f}},
        {"below the window", wide, {600, -20}, false, {}, {163, 0.5f}},
        {"bottom bar", tall, {150, 100}, false, {}, {150, 0.5f}},
        {"inside the tall view", tall, {150, 1000}, true, {150, 267}, {150, 267}},
        {"top bar", tall, {10, 1999.5f}, false, {}, {10, 532.5f}},
        {"not a number", wide, {nan, 360}, false, {}, {0.5f, 360}},
        {"an empty view holds nothing", {}, {0, 0}, false, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No row expects {-1, -1}, so a ToGame that returned true without writing its result would
        // be caught.
        Vector2 game{-1, -1};
        EXPECT_EQ(Letterbox::ToGame(c.view, c.surface, game), c.inside);
        if (c.inside) {
            EXPECT_EQ(game, c.game);
        }
        EXPECT_EQ(Letterbox::ClampToGame(c.view, c.surface), c.clamped);
    }
}

// Window systems report pointers in window units from the top; on a high-DPI
// screen the game's pixels are finer, and the click must land on the same spot.
TEST_F(LetterboxTest, WindowPointsBecomeSurfacePixelsOnEveryPixelDensity) {
    struct Case {
        const char* what;
        Vector2 window, windowSize, surfaceSize;
        Vector2 surface;
        bool inGame;
        Vector2 game;
    };
    // A unit is taken at its centre, scaled by the density and flipped to count from the bottom.
    // At twice the density {320, 180} gives x = 320.5 * 2 = 641 and y = 720 - 180.5 * 2 = 359. A
    // window of no size uses a density of 1 and flips about height 0, hence y = -5.5, which lies
    // below the view.
    const Case cases[] = {
        {"one pixel per unit", {320, 180}, {1280, 720}, {1280, 720}, {320.5f, 539.5f}, false, {}},
        {"the middle at twice the density",
         {320, 180},
         {640, 360},
         {1280, 720},
         {641, 359},
         true,
         {204, 359}},
        {"top-left unit at twice the density", {0, 0}, {270, 480}, {540, 960}, {1, 959}, true, {1, 959}},
        {"a window of no size maps one to one", {5, 5}, {0, 0}, {540, 960}, {5.5f, -5.5f}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector2 surface = Letterbox::WindowToSurface(c.window, c.windowSize, c.surfaceSize);
        EXPECT_EQ(surface, c.surface);
        Vector2 game;
        // The view is fitted to the surface in pixels, not to the window in units, because ToGame
        // needs both in the same measure: 641 - 437 = 204.
        Letterbox::Rect view =
            Letterbox::Fit(static_cast<int>(c.surfaceSize.x), static_cast<int>(c.surfaceSize.y));
        EXPECT_EQ(Letterbox::ToGame(view, surface, game), c.inGame);
        if (c.inGame) {
            EXPECT_EQ(game, c.game);
        }
    }
}

TEST_F(LetterboxTest, TheShownPictureIsTheGameInBlackBars) {
    // A 2 x 1 game (red, green) in the bottom row of a 4 x 2 surface, one pixel in from the left.
    const Letterbox::Rect view{1, 0, 2, 1};
    const std::vector<uint8_t> game = {255, 0, 0, 255, 0, 255, 0, 255};
    std::vector<uint8_t> shown;
    ASSERT_TRUE(Letterbox::Compose(view, 4, 2, game, shown));
    const std::vector<uint8_t> black = {0, 0, 0, 255};
    std::vector<uint8_t> expected;
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), black.begin(), black.end());  // top row
    expected.insert(expected.end(), black.begin(), black.end());
    expected.insert(expected.end(), game.begin(), game.end());
    expected.insert(expected.end(), black.begin(), black.end());
    EXPECT_EQ(shown, expected);

    // The single byte is a marker: a refused call must leave the output as it was. The first call
    // passes 3 bytes where a 2 x 1 picture needs 8, the second a view ending at column 3 + 2 = 5
    // on a surface 4 wide.
    std::vector<uint8_t> untouched = {7};
    EXPECT_FALSE(Letterbox::Compose(view, 4, 2, {1, 2, 3}, untouched)) << "a picture of another size";
    EXPECT_FALSE(Letterbox::Compose({3, 0, 2, 1}, 4, 2, game, untouched)) << "a view off the surface";
    EXPECT_EQ(untouched, std::vector<uint8_t>{7});
}

// The suite has a name of its own because GoogleTest does not let TEST and TEST_F share one. No
// fixture is needed, as the calls here work on plain byte buffers.
TEST(Letterbox, TheBarsShowTheSceneBlurredAndDimmedAndLeaveTheGameAsItIs) {
    struct Case {
        const char* name;
        int surfaceWidth, surfaceHeight;
    };
    // The views are 20 x 36 in all three cases: 54 columns in from the left, 27 rows up from the
    // bottom, and covering the surface exactly.
    const Case cases[] = {{"landscape", 128, 36}, {"very tall", 20, 90}, {"no bars", 20, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Letterbox::Rect view = Letterbox::Fit(c.surfaceWidth, c.surfaceHeight);
        // A picture bright orange at the top half and blue below.
        std::vector<uint8_t> game(static_cast<size_t>(view.width) * view.height * 4);
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x) {
                uint8_t* p = &game[(static_cast<size_t>(y) * view.width + x) * 4];
                bool top = y < view.height / 2;
                p[0] = top ? 250 : 40, p[1] = top ? 160 : 90, p[2] = top ? 40 : 250, p[3] = 255;
            }
        std::vector<uint8_t> shown;
        ASSERT_TRUE(Letterbox::Compose(view, c.surfaceWidth, c.surfaceHeight, game, shown));
        // FillBars writes into the same buffer, so a copy is kept to prove the game's pixels come
        // through unchanged byte for byte.
        const std::vector<uint8_t> composed = shown;
        ASSERT_TRUE(Letterbox::FillBars(view, c.surfaceWidth, c.surfaceHeight, game, shown));
        // Converts the view's bottom-based y to a row counted from the top, as the buffer is
        // stored: 90 - (27 + 36) = 27 for the very tall surface.
        const int top = c.surfaceHeight - (view.y + view.height);
        int barPixels = 0;
        for (int y = 0; y < c.surfaceHeight; ++y)
            for (int x = 0; x < c.surfaceWidth; ++x) {
                size_t at = (static_cast<size_t>(y) * c.surfaceWidth + x) * 4;
                bool inGame = y >= top && y < top + view.height && x >= view.x && x < view.x + view.width;
                if (inGame) {
                    ASSERT_EQ(std::memcmp(&shown[at], &composed[at], 4), 0) << x << "," << y;
                    continue;
                }
                ++barPixels;
                // Both halves of the picture peak at 250 in one channel, so a bar that copied
                // either colour undimmed would break the upper limit, and one left black the
                // lower.
                int brightest = std::max({shown[at], shown[at + 1], shown[at + 2]});
                EXPECT_GT(brightest, 10) << "not black at " << x << "," << y;
                EXPECT_LT(brightest, 150) << "dimmed at " << x << "," << y;
                EXPECT_EQ(shown[at + 3], 255);
            }
        if (c.surfaceWidth == 20 && c.surfaceHeight == 36) {
            EXPECT_EQ(barPixels, 0);
        }
    }
    std::vector<uint8_t> wrong(16, 0);
    EXPECT_FALSE(Letterbox::FillBars({0, 0, 2, 2}, 4, 2, {1, 2, 3}, wrong)) << "a picture of another size";
}

}  // namespace
