#include "engine/core/Math.h"

#include "tests/support/Near.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

using curlwood::test::Near;

TEST(Math, LookRotationMapsForwardAndKeepsUp) {
    struct Case {
        Vector3 forward, up, expectForward, expectRight, expectUp;
    } cases[] = {
        // looking along +x: forward goes to +x, right = cross(up, forward) = -z
        {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        // identity
        {{0, 0, 1}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        // looking back along -z flips right
        {{0, 0, -1}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        // looking down with +z as up
        {{0, -1, 0}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (auto& c : cases) {
        Quaternion q = LookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(q * vec3::forward, c.expectForward));
        EXPECT_TRUE(Near(q * vec3::right, c.expectRight));
        EXPECT_TRUE(Near(q * vec3::up, c.expectUp));
    }
}

TEST(Math, LookRotationDegenerateInputsStayFinite) {
    EXPECT_TRUE(Approximately(LookRotation({0, 0, 0}), IdentityRotation()));
    Quaternion q = LookRotation({0, 1, 0}, {0, 1, 0});  // forward parallel to up
    EXPECT_TRUE(Near(q * vec3::forward, {0, 1, 0}));
    EXPECT_FALSE(std::isnan(q.w));
}

TEST(Math, AngleAxisTurnsClockwiseLookingAlongTheAxis) {
    float a = 30.0f;
    float r = a * kDeg2Rad;
    // (0,1,0) by -a about x gives (0, cos a, -sin a)
    EXPECT_TRUE(Near(AngleAxis(-a, vec3::right) * vec3::up, {0, std::cos(r), -std::sin(r)}));
    // +90 about y takes forward to right (clockwise seen from above, looking down -y... along +y)
    EXPECT_TRUE(Near(AngleAxis(90, vec3::up) * vec3::forward, {1, 0, 0}));
    // +90 about z takes right to up
    EXPECT_TRUE(Near(AngleAxis(90, vec3::forward) * vec3::right, {0, 1, 0}));
    // zero axis is identity
    EXPECT_TRUE(Approximately(AngleAxis(45, {0, 0, 0}), IdentityRotation()));
}

TEST(Math, EulerAppliesZThenXThenY) {
    Quaternion q = Euler(90, 90, 0);
    // z none, x 90: forward -> down; then y 90: down stays down
    EXPECT_TRUE(Near(q * vec3::forward, {0, -1, 0}));
    // up: x 90 -> forward (0,0,1); y 90 -> right (1,0,0)
    EXPECT_TRUE(Near(q * vec3::up, {1, 0, 0}));
    Quaternion z = Euler(0, 90, 90);
    // right: z 90 -> up; y 90 leaves up
    EXPECT_TRUE(Near(z * vec3::right, {0, 1, 0}));
    EXPECT_TRUE(Approximately(Euler(10, 20, 30),
                              AngleAxis(20, vec3::up) * AngleAxis(10, vec3::right) * AngleAxis(30, vec3::forward)));
}

TEST(Math, EulerRoundTrips) {
    Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 180}, {45, 0, 0}, {0, 0, 0}};
    for (Vector3 e : cases) {
        Quaternion q = Euler(e);
        EXPECT_TRUE(Approximately(Euler(ToEulerAngles(q)), q)) << e.x << " " << e.y << " " << e.z;
    }
    Vector3 back = ToEulerAngles(Euler(10, 20, 30));
    EXPECT_TRUE(Near(back, {10, 20, 30}, 1e-3f));
}

TEST(Math, FromToRotation) {
    EXPECT_TRUE(Near(FromToRotation({1, 0, 0}, {0, 1, 0}) * Vector3(1, 0, 0), {0, 1, 0}));
    EXPECT_TRUE(Near(FromToRotation({0, 0, 1}, {0, 0, -1}) * Vector3(0, 0, 1), {0, 0, -1}));
    EXPECT_TRUE(Approximately(FromToRotation({0, 2, 0}, {0, 5, 0}), IdentityRotation()));
}

TEST(Math, LerpClampAndApproximately) {
    EXPECT_FLOAT_EQ(Lerp(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(Lerp(2, 4, 2.0f), 4);
    EXPECT_FLOAT_EQ(Lerp(2, 4, -1.0f), 2);
    EXPECT_FLOAT_EQ(LerpUnclamped(2, 4, 2.0f), 6);
    EXPECT_FLOAT_EQ(Clamp01(1.5f), 1);
    EXPECT_FLOAT_EQ(Clamp01(-0.5f), 0);
    EXPECT_TRUE(Approximately(1.0f, 1.000001f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Approximately(100000.0f, 100000.5f));
}
