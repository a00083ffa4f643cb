/*
 * Checks the ready-made tweens on real transforms and on plain component values. The tests build
 * tweens, step 60 frames to the second, often stopping short of the end to look at the motion, and
 * then pass the end to check the resting value. Transform tweens take the transform itself;
 * colour, fill and number tweens work through a getter and a setter, and an owner passed last
 * becomes the target they can be killed by.
 */
#include "tests/tween/core/TweenTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace tween;

namespace {

class ShortcutsTest : public curlwood::test::TweenFixture {};

/// Signed angle in degrees about +z between two rotations whose difference is about z.
float ZAngle(Quaternion from, Quaternion to) {
    // The turn is measured in the frame of the first rotation. Euler angles above 180 are wrapped,
    // so 300 reads as -60.
    Quaternion d = glm::inverse(from) * to;
    Vector3 e = ToEulerAngles(d);
    return e.z > 180.0f ? e.z - 360.0f : e.z;
}

TEST_F(ShortcutsTest, PunchRotationSwingsAndReturnsToItsStart) {
    struct Case {
        const char* name;
        int vibrato;
        float elasticity;
        bool swingsBack;  // goes past the start the other way
    };
    const Case cases[] = {
        {"one swing (the multiplier label)", 0, 0.0f, false},
        {"vibrating", 10, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = NewTransform();
        // A start away from identity tells returning to the start apart from returning to zero.
        const Quaternion start = Euler(10, 20, 5);
        t->SetLocalRotation(start);
        DOPunchRotation(t, {0, 0, -60}, 0.2f, c.vibrato, c.elasticity).SetEase(Ease::Linear);
        float minAngle = 0, maxAngle = 0;
        // 0.2 s is 12 frames: eleven stay inside the punch, and the two steps after the loop pass
        // its end.
        for (int i = 0; i < 11; ++i) {
            StepFrames(1);
            float a = ZAngle(start, t->LocalRotation());
            minAngle = std::min(minAngle, a);
            maxAngle = std::max(maxAngle, a);
        }
        EXPECT_LT(minAngle, -40.0f);   // most of the punch is reached
        EXPECT_GE(minAngle, -60.01f);  // and never more than it
        if (c.swingsBack)
            EXPECT_GT(maxAngle, 5.0f);
        else
            EXPECT_LE(maxAngle, 0.01f);
        StepFrames(2);
        EXPECT_TRUE(Approximately(t->LocalRotation(), start, 1e-6f));
        EXPECT_FALSE(Tweens::IsTweening(t));
    }
}

TEST_F(ShortcutsTest, ShakeStaysWithinItsStrengthAndEndsWhereItStarted) {
    Transform* cam = NewTransform("Camera", {1, 2, 3});
    // 0.3 s is 18 frames, so the 17 sampled below all fall inside the shake.
    DOShakePosition(cam, 0.3f, 1.0f, 10, 90.0f, false, true);
    float largest = 0;
    int moved = 0;
    for (int i = 0; i < 17; ++i) {
        StepFrames(1);
        float d = Distance(cam->LocalPosition(), {1, 2, 3});
        largest = std::max(largest, d);
        if (d > 1e-3f) ++moved;
    }
    // Without this a shake that never moves would meet the strength limit too.
    EXPECT_GT(moved, 10);
    EXPECT_LE(largest, 1.0001f);
    StepFrames(3);
    EXPECT_EQ(cam->LocalPosition(), Vector3(1, 2, 3));
}

TEST_F(ShortcutsTest, SingleAxisTweensLeaveTheOtherAxesFree) {
    Transform* t = NewTransform("T", {1, 2, 3});
    t->SetLocalScale({0, 5, 6});
    DOLocalMoveY(t, 8.0f, 0.5f);
    DOScaleX(t, 1.0f, 0.5f).SetEase(Ease::OutElastic);
    StepFrames(10);
    t->SetLocalPosition({7, t->LocalPosition().y, 9});  // someone else owns x and z
    StepFrames(30);
    EXPECT_EQ(t->LocalPosition(), Vector3(7, 8, 9));
    EXPECT_EQ(t->LocalScale(), Vector3(1, 5, 6));
}

TEST_F(ShortcutsTest, WorldMoveUnderAParentAndRelativeMoves) {
    Transform* parent = NewTransform("Parent", {10, 0, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* child = GameObject::Create("Child", parent)->transform();
    // The end is a world position: under a parent at x = 10 with scale 2, (0, 4, 0) becomes local
    // ((0 - 10) / 2, 4 / 2, 0) = (-5, 2, 0).
    DOMove(child, {0, 4, 0}, 0.5f);
    Transform* rel = NewTransform("Relative", {1, 1, 1});
    // Relative adds the given value to the start: (1, 1, 1) + (0, 2, 0) = (1, 3, 1).
    DOLocalMove(rel, {0, 2, 0}, 0.5f).SetRelative();
    DOScale(NewTransform("Scaled"), 0.0f, 0.5f);
    StepFrames(31);
    EXPECT_TRUE(Approximately(child->Position(), {0, 4, 0}));
    EXPECT_TRUE(Approximately(child->LocalPosition(), {-5, 2, 0}));
    EXPECT_EQ(rel->LocalPosition(), Vector3(1, 3, 1));
}

struct Widget : Behaviour {
    Color color{1, 0.5f, 0.25f, 1};
    float fill = 0.2f;
    int fontSize = 40;
};

TEST_F(ShortcutsTest, ValueTweensThroughGettersAndSetters) {
    Widget* w = GameObject::Create("Widget")->AddComponent<Widget>();
    auto getColor = [w] { return w->color; };
    auto setColor = [w](Color c) { w->color = c; };
    DOFade(getColor, setColor, 0.0f, 0.5f, w).SetEase(Ease::InQuart);
    DOFillAmount([w] { return w->fill; }, [w](float v) { w->fill = v; }, 7.0f, 0.5f, w);  // clamped to 1
    DOFontSize([w] { return w->fontSize; }, [w](int v) { w->fontSize = v; }, 60, 0.5f, w)
        .SetEase(Ease::Linear);
    // Half of the 30 frames: InQuart has done 0.5^4 = 0.0625 of the fade, and the font is at 40 +
    // 20 / 2 = 50.
    StepFrames(15);
    EXPECT_NEAR(w->color.a, 1.0f - 0.0625f, 1e-3f);
    EXPECT_EQ(w->fontSize, 50);
    w->color.r = 0.0f;  // the fade leaves rgb alone, even when it changes meanwhile
    StepFrames(16);
    EXPECT_EQ(w->color, Color(0, 0.5f, 0.25f, 0));
    EXPECT_EQ(w->fill, 1.0f);
    EXPECT_EQ(w->fontSize, 60);

    DOColor(getColor, setColor, Color::Black(), 0.5f, w).SetEase(Ease::Linear);
    Vector3 v{0, 0, 0};
    DOVector3([&] { return v; }, [&](Vector3 x) { v = x; }, {3, 3, 3}, 0.5f).SetEase(Ease::Linear);
    StepFrames(15);
    EXPECT_NEAR(w->color.g, 0.25f, 1e-3f);
    EXPECT_NEAR(w->color.a, 0.5f, 1e-3f);
    EXPECT_TRUE(Approximately(v, {1.5f, 1.5f, 1.5f}, 1e-3f));
    // Only the colour tween counts: the three earlier ones have finished, and the vector tween was
    // not given w.
    EXPECT_EQ(Tweens::Kill(w, true), 1);
    EXPECT_EQ(w->color, Color::Black());
}

TEST_F(ShortcutsTest, LocalRotateTurnsTheShortWay) {
    Transform* t = NewTransform();
    t->SetLocalEulerAngles({0, 350, 0});
    // The short arc from 350 to 10 is 20 degrees, so half time is 10 degrees in, at the identity.
    DOLocalRotate(t, {0, 10, 0}, 0.5f).SetEase(Ease::Linear);
    StepFrames(15);
    EXPECT_LT(Angle(t->LocalRotation(), IdentityRotation()), 0.5f);  // through 0, not back through 180
    StepFrames(16);
    EXPECT_TRUE(Approximately(t->LocalRotation(), Euler(0, 10, 0)));
}

}  // namespace
