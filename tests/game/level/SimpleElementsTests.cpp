// The simple segment elements: the shuttle, the random choice, the random
// placement and the spin.
#include "game/level/MoveRepeat.h"
#include "game/level/RandomObjectEnable.h"
#include "game/level/RandomTransformPosition.h"
#include "game/level/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "tests/support/Near.h"
#include "tests/support/TestWorld.h"
#include "tween/Tweens.h"

#include <gtest/gtest.h>

using namespace game;
using curlwood::test::Near;
using engine::GameObject;
using engine::Vector3;

namespace {

// The shuttle is built under a parent, with its carrier and both markers as siblings, and its
// timings give a full loop of 3 s: pause 0.5, leg 1, pause 0.5, leg back 1. The step lengths in
// the tests below are chosen against that timeline.
class MoveRepeatTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* root = GameObject::Create("Cloud");
        // Off the origin on purpose: a mix-up of world and local positions would show as a z of 50
        // in Where().
        root->transform()->SetPosition({0, 0, 50});
        mover = root->AddComponent<MoveRepeat>();
        mover->moveTransform = GameObject::Create("Carrier", root->transform())->transform();
        mover->point1 = GameObject::Create("Left", root->transform())->transform();
        mover->point2 = GameObject::Create("Right", root->transform())->transform();
        mover->point1->SetLocalPosition(kLeft);
        mover->point2->SetLocalPosition(kRight);
        mover->moveOnceTime = 1;
        mover->stopTime = 0.5f;
    }
    // Local to the root, so the result compares directly with kLeft and kRight.
    Vector3 Where() const { return mover->moveTransform->LocalPosition(); }
    static constexpr Vector3 kLeft{-3, 0, 0};
    static constexpr Vector3 kRight{3, 0, 0};
    MoveRepeat* mover = nullptr;
};

}  // namespace

TEST_F(MoveRepeatTest, TheDrawPicksTheStartMarkerAndHalfGoesToPoint2) {
    struct Case {
        float r;
        Vector3 start, target;
        const char* what;
    } cases[] = {
        {0.5f, kRight, kLeft, "exactly 0.5 starts at point2 and heads for point1"},
        {0.0f, kRight, kLeft, "0 starts at point2"},
        {0.5001f, kLeft, kRight, "just above 0.5 starts at point1"},
        {1.0f, kLeft, kRight, "1 starts at point1"},
    };
    // The three waits add up to 3.25 s: the target is read at 1.5 s, as the first leg ends, and
    // the last check falls 0.25 s into the second pass, in the middle of its opening pause.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mover->StartMoving(c.r);
        EXPECT_TRUE(Near(Where(), c.start));
        // This ends right where the leg begins, so the check after it gets a wider tolerance.
        StepSeconds(0.5f);  // the pause before the first leg
        EXPECT_TRUE(Near(Where(), c.start, 0.05f));
        StepSeconds(1.0f);  // the first leg
        EXPECT_TRUE(Near(Where(), c.target, 0.05f));
        StepSeconds(1.75f);  // pause, leg back, and the loop starts over at the start marker
        EXPECT_TRUE(Near(Where(), c.start, 0.05f));
        // Stops the loop, so the next case starts with none running.
        mover->OnSegmentHide();
    }
}

TEST_F(MoveRepeatTest, EveryShowDrawsAgainAndLeavesOneLoopRunning) {
    // A fixed seed repeats the same draws on every run, so the counts at the end cannot fail by
    // chance now and then.
    engine::Random::InitState(1234);
    int startedAtLeft = 0, startedAtRight = 0;
    for (int show = 0; show < 40; ++show) {
        mover->OnSegmentShow();
        // The count covers all tweens, so a loop left over from an earlier show would make it 2.
        EXPECT_EQ(tween::Tweens::ActiveCount(), 1) << "show " << show;
        // Read before any frame is stepped: the show itself must already have put the carrier on a
        // marker.
        Vector3 p = Where();
        if (Near(p, kLeft))
            ++startedAtLeft;
        else if (Near(p, kRight))
            ++startedAtRight;
        else
            ADD_FAILURE() << "started between the markers";
        // 0.5 s of pause and 0.3 s of travel leave the carrier between the markers, where a hide
        // that snapped it to either end would be noticed.
        StepSeconds(0.8f);  // part way along the first leg
        Vector3 stoppedAt = Where();
        mover->OnSegmentHide();
        EXPECT_FALSE(mover->moveSequence.IsActive());
        EXPECT_EQ(tween::Tweens::ActiveCount(), 0);
        StepSeconds(0.2f);
        EXPECT_TRUE(Near(Where(), stoppedAt)) << "a hidden shuttle stays where it was stopped";
    }
    // An even draw gives about 20 of the 40 shows to each side; the bound only rules out a
    // lopsided choice.
    EXPECT_GT(startedAtLeft, 5);
    EXPECT_GT(startedAtRight, 5);
    // A show without a hide in between still leaves a single loop.
    mover->OnSegmentShow();
    mover->OnSegmentShow();
    EXPECT_EQ(tween::Tweens::ActiveCount(), 1);
    mover->OnSegmentHide();
    mover->OnSegmentHide();  // hiding with nothing running does nothing
    EXPECT_EQ(tween::Tweens::ActiveCount(), 0);
}

TEST_F(MoveRepeatTest, MissingMarkersStartNothing) {
    // Clearing one marker is enough; the carrier and point1 stay set.
    mover->point2 = nullptr;
    mover->OnSegmentShow();
    EXPECT_EQ(tween::Tweens::ActiveCount(), 0);
    EXPECT_FALSE(mover->moveSequence.IsActive());
}

using SimpleElementsTest = curlwood::test::EngineFixture;

TEST_F(SimpleElementsTest, RandomObjectEnableLeavesExactlyOneActive) {
    auto* chooser = GameObject::Create("Figures")->AddComponent<RandomObjectEnable>();
    chooser->OnSegmentShow();  // empty: nothing to do, nothing breaks
    std::vector<GameObject*> all;
    for (int i = 0; i < 3; ++i) all.push_back(GameObject::Create("Figure", chooser->transform()));
    chooser->allObjects = all;
    // Seeded for repeatable counts: 90 shows over three figures average 30 each, well above the 10
    // asked for below.
    engine::Random::InitState(99);
    int chosen[3] = {0, 0, 0};
    for (int show = 0; show < 90; ++show) {
        chooser->OnSegmentShow();
        int active = 0;
        for (int i = 0; i < 3; ++i)
            if (all[i]->ActiveSelf()) {
                ++active;
                ++chosen[i];
            }
        // Exactly one active per show also means the three chosen counts sum to 90.
        ASSERT_EQ(active, 1);
        chooser->OnSegmentHide();  // the choice stays while hidden
        EXPECT_EQ(all[0]->ActiveSelf() + all[1]->ActiveSelf() + all[2]->ActiveSelf(), 1);
    }
    for (int n : chosen) EXPECT_GT(n, 10) << "every alternative comes up";
}

TEST_F(SimpleElementsTest, RandomTransformPositionLandsOnTheLineBetweenTheMarkers) {
    GameObject* segment = GameObject::Create("Segment");
    segment->transform()->SetPosition({0, 0, 200});  // markers move with the segment
    auto* placer = segment->AddComponent<RandomTransformPosition>();
    // The target and both markers share the segment as parent, so a local z of 5 is 205 in the
    // world positions checked below.
    placer->targetTrans = GameObject::Create("Coin", segment->transform())->transform();
    placer->randomStartTrans = GameObject::Create("From", segment->transform())->transform();
    placer->randomEndTrans = GameObject::Create("To", segment->transform())->transform();
    placer->randomStartTrans->SetLocalPosition({-2, 1, 5});
    placer->randomEndTrans->SetLocalPosition({2, 1, 5});
    placer->PlaceAt(0);
    EXPECT_TRUE(Near(placer->targetTrans->Position(), {-2, 1, 205}));
    placer->PlaceAt(1);
    EXPECT_TRUE(Near(placer->targetTrans->Position(), {2, 1, 205}));
    // A quarter of the way from x -2 to x 2 is -2 + 0.25 * 4 = -1.
    placer->PlaceAt(0.25f);
    EXPECT_TRUE(Near(placer->targetTrans->Position(), {-1, 1, 205}));
    // No seed is needed, since these bounds must hold for any draw: the markers differ only in x,
    // so y and z stay fixed.
    for (int i = 0; i < 20; ++i) {
        placer->OnSegmentShow();
        Vector3 p = placer->targetTrans->Position();
        EXPECT_NEAR(p.y, 1, 1e-5f);
        EXPECT_NEAR(p.z, 205, 1e-4f);
        EXPECT_GE(p.x, -2.0f);
        EXPECT_LE(p.x, 2.0f);
    }
}

TEST_F(SimpleElementsTest, RotateTurnsAboutItsLocalAxisAndZeroSpeedChangesNothing) {
    GameObject* tilted = GameObject::Create("Sails");
    // Tilted so that local and world axes differ: turning about world z instead would swing the up
    // vector onto world x and fail the checks.
    tilted->transform()->SetLocalEulerAngles({0, 90, 0});  // local z is world x
    auto* spin = tilted->AddComponent<Rotate>();
    spin->rotateAxis = {0, 0, 1};
    spin->rotateSpeed = 90;
    StepSeconds(1.0f);
    // A quarter turn about local z takes the local up to world -z or +z, never off the x-less plane.
    Vector3 up = tilted->transform()->Up();
    // 90 degrees per second for 1 s brings up from world y into the z direction; 0.03 allows for
    // roughly 1.7 degrees of error in the stepped angle.
    EXPECT_NEAR(up.y, 0, 0.03f);
    // The absolute value leaves the sense of the turn open.
    EXPECT_NEAR(std::abs(up.z), 1, 0.03f);
    EXPECT_TRUE(Near(tilted->transform()->Forward(), {1, 0, 0}, 1e-3f)) << "the axis itself stays put";

    GameObject* still = GameObject::Create("Still");
    still->transform()->SetLocalEulerAngles({10, 20, 30});
    engine::Quaternion before = still->transform()->LocalRotation();
    still->AddComponent<Rotate>()->rotateSpeed = 0;
    StepFrames(30);
    engine::Quaternion after = still->transform()->LocalRotation();
    // Compared exactly, without a tolerance: even rounding drift over the 30 frames would count as
    // a change.
    EXPECT_EQ(before.w, after.w);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    EXPECT_EQ(before.z, after.z);
}
