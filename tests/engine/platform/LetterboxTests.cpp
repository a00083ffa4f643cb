#include "engine/platform/Letterbox.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

namespace {

struct FitCase {
    const char* what;
    float outerWidth, outerHeight;
    float x, y, width, height;
};

TEST(LetterboxTest, FitsTheGamesPortraitBoxCentred) {
    const FitCase cases[] = {
        {"exactly 9:16", 540, 960, 0, 0, 540, 960},
        {"a tall phone: bars above and below", 390, 844, 0, 75.333f, 390, 693.333f},
        {"a landscape desktop: bars left and right", 1280, 720, 437.5f, 0, 405, 720},
        {"a square window", 800, 800, 175, 0, 450, 800},
        {"a phone turned sideways", 844, 390, 312.3125f, 0, 219.375f, 390},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        Letterbox box = Letterbox::Fit(c.outerWidth, c.outerHeight);
        EXPECT_NEAR(box.x, c.x, 1e-3f);
        EXPECT_NEAR(box.y, c.y, 1e-3f);
        EXPECT_NEAR(box.width, c.width, 1e-3f);
        EXPECT_NEAR(box.height, c.height, 1e-3f);
        EXPECT_NEAR(box.width / box.height, Letterbox::kPortraitAspect, 1e-4f);
    }
}

TEST(LetterboxTest, AnAreaWithoutSizeGivesAnEmptyBox) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float areas[][3] = {{0, 960, 0.5625f},   {540, 0, 0.5625f}, {-5, 960, 0.5625f}, {nan, 960, 0.5625f},
                              {inf, 960, 0.5625f}, {540, 960, 0},     {540, 960, nan}};
    for (const auto& a : areas) {
        Letterbox box = Letterbox::Fit(a[0], a[1], a[2]);
        EXPECT_EQ(box.width, 0);
        EXPECT_EQ(box.height, 0);
    }
}

TEST(LetterboxTest, APointOnABarActsOnTheNearestEdge) {
    Letterbox box = Letterbox::Fit(390, 844);  // y from 75.33 to 768.67
    struct {
        Vector2 point, expected;
    } cases[] = {
        {{195, 500}, {195, 424.667f}},  // inside
        {{195, 10}, {195, 0}},          // on the top bar
        {{195, 840}, {195, 693.333f}},  // on the bottom bar
        {{-20, 300}, {0, 224.667f}},    // left of the page
        {{500, 300}, {390, 224.667f}},  // right of the page
    };
    for (const auto& c : cases) {
        Vector2 p = box.ToBox(c.point);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    }
}

}  // namespace
