/*
 * Checks the easing curves as plain functions of progress t, with no engine or tween running. A
 * table pins single curves at chosen points, a sweep over kAll checks the shared end values and
 * the clamping, and two sampling tests check shape: the elastic overshoot and the curves that must
 * only rise. The sweep covers a new curve only once it is added to kAll.
 */
#include "tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tween::Ease;
using tween::Evaluate;

namespace {

constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InQuad,  Ease::OutQuad,  Ease::InOutQuad,  Ease::InCubic,    Ease::OutCubic,
    Ease::InOutCubic, Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, Ease::InSine,     Ease::OutSine,
    Ease::InOutSine,  Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::OutElastic, Ease::OutBounce};

struct Point {
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, KnownPoints) {
    // The InOut curves mirror about the middle: InOutQuad gives 0.125 at 0.25 and 1 - 0.125 =
    // 0.875 at 0.75.
    const Point points[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},  // the default ease: three quarters at half time
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InQuart, 0.5f, 0.0625f},  // the score text's fade
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InSine, 1.0f / 3.0f, 1.0f - std::cos(3.14159265f / 6.0f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::OutBack, 0.5f, 1.0876975f},    // 1 + 0.25 * (1.70158 - 2.70158 * 0.5): past the end already
        {Ease::InBack, 0.5f, -0.0876975f},    // dips below the start first
        {Ease::OutElastic, 0.5f, 1.015625f},  // 2^-5 * sin(5π/6) + 1
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
    };
    for (const Point& p : points)
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-5f)
            << "ease " << static_cast<int>(p.ease) << " at " << p.t;
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : kAll) {
        // Exact equality, because a tween must land on its end value without a rounding remainder.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << static_cast<int>(e);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << static_cast<int>(e);
        // Out of range and garbage clamp instead of extrapolating.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 7.0f), 1.0f);
        // NaN must count as the start, or it would spread into the tweened value.
        EXPECT_EQ(Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

TEST(Ease, OutElasticOvershootsThenSettles) {
    float peak = 0, lastSwing = 0;
    for (int i = 1; i < 1000; ++i) {
        float v = Evaluate(Ease::OutElastic, i / 1000.0f);
        peak = std::max(peak, v);
        // Past i = 900 the decay 2^(-10t) is at most about 0.0019, just under the 0.002 allowed
        // below.
        if (i > 900) lastSwing = std::max(lastSwing, std::fabs(v - 1.0f));
    }
    EXPECT_GT(peak, 1.3f);         // the first overshoot is large...
    EXPECT_LT(lastSwing, 0.002f);  // ...and it has settled well before the end
}

TEST(Ease, MonotoneCurvesNeverLeaveTheRange) {
    const Ease monotone[] = {Ease::Linear,   Ease::InQuad,  Ease::OutQuad,  Ease::InOutQuad, Ease::InCubic,
                             Ease::OutCubic, Ease::InQuart, Ease::OutQuart, Ease::InOutSine};
    for (Ease e : monotone) {
        // Starting at 0 makes the first sample prove v >= 0, and the rising check carries that
        // bound to the later samples.
        float prev = 0;
        for (int i = 1; i <= 100; ++i) {
            float v = Evaluate(e, i / 100.0f);
            EXPECT_GE(v, prev) << static_cast<int>(e) << " at " << i;
            EXPECT_LE(v, 1.0f);
            prev = v;
        }
    }
}

}  // namespace
