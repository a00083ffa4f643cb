/*
 * Checks the fill arithmetic of an image on standalone objects, without a canvas or drawing. A
 * fill amount is set, then points in 0 to 1 UV space are tested for being inside the filled part.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

namespace {

TEST(Image, FillAmountIsClamped) {
    Image img;
    struct Case {
        float in, out;
    };
    // NaN needs its own rule because comparisons with it are false, so an ordinary clamp could let
    // it through. It has to become 0.
    const Case cases[] = {{0.25f, 0.25f}, {-1, 0}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        img.SetFillAmount(c.in);
        EXPECT_FLOAT_EQ(img.FillAmount(), c.out) << c.in;
    }
}

TEST(Image, HorizontalFillFromEitherSide) {
    Image img;
    img.type = Image::Type::Filled;
    img.SetFillAmount(0.3f);
    // With 0.3 filled from the left, u from 0 to 0.3 is drawn. From the right the strip runs from
    // 1 - 0.3 = 0.7 to 1, so the two answers swap.
    EXPECT_TRUE(img.FillContains({0.1f, 0.5f}));
    EXPECT_FALSE(img.FillContains({0.5f, 0.5f}));
    img.fillOrigin = Image::Right;
    EXPECT_FALSE(img.FillContains({0.1f, 0.5f}));
    EXPECT_TRUE(img.FillContains({0.9f, 0.5f}));
    EXPECT_NEAR(img.FilledUvRect().x, 0.7f, 1e-6f);
    img.SetFillAmount(0);
    // u = 1 is exactly where a fill from the right starts, so an inclusive edge test alone would
    // accept it. An empty fill must contain no point.
    EXPECT_FALSE(img.FillContains({1.0f, 0.5f}));
}

TEST(Image, RadialFillRunsClockwiseFromTheTop) {
    Image img;
    img.type = Image::Type::Filled;
    img.fillMethod = Image::FillMethod::Radial360;
    img.fillOrigin = Image::Top;
    struct Case {
        float fill;
        Vector2 uv;
        bool drawn;
    };
    const Case cases[] = {
        {0.3f, {0.7f, 0.6f}, true},   // just past 12 o'clock towards 3: inside a 108 degree arc
        {0.3f, {0.3f, 0.6f}, false},  // just before 12 o'clock: the last part to fill
        {0.3f, {0.5f, 0.1f}, false},  // 6 o'clock needs half
        {0.6f, {0.5f, 0.1f}, true},  {0.6f, {0.1f, 0.5f}, false},  // 9 o'clock needs three quarters
        {1.0f, {0.1f, 0.6f}, true},  {0.0f, {0.7f, 0.6f}, false},
    };
    for (const Case& c : cases) {
        // The angle is measured clockwise from the top around (0.5, 0.5). For (0.7, 0.6) the
        // offset is (0.2, 0.1), about 63 degrees, inside 0.3 x 360 = 108; for (0.3, 0.6) it is
        // about 297, outside.
        img.SetFillAmount(c.fill);
        EXPECT_EQ(img.FillContains(c.uv), c.drawn) << c.fill << " at " << c.uv.x << "," << c.uv.y;
    }
    float start, sweep;
    img.SetFillAmount(0.25f);
    img.RadialArc(start, sweep);
    EXPECT_FLOAT_EQ(start, 0);
    EXPECT_FLOAT_EQ(sweep, 90);
}

TEST(Image, SimpleImageIsAlwaysWhole) {
    Image img;
    // The type is left at its default, so the fill amount is ignored, but points outside the unit
    // square are still refused.
    img.SetFillAmount(0.1f);
    EXPECT_TRUE(img.FillContains({0.9f, 0.9f}));
    EXPECT_FALSE(img.FillContains({1.5f, 0.5f}));
}

}  // namespace
