/*
 * Plays a small two-state shovel controller frame by frame and reads back the state, the
 * transition and the blade's transform. DiggingController builds the data, which a test may edit
 * before handing it to the animator made by the fixture. From there SetBool flips the parameter
 * that the transitions wait for, and StepFrames moves the clock. The frame counts rest on a step
 * of 1/60 s, so 6 frames are 0.1 s, and a changed step would break the expected numbers.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using curlwood::test::EngineFixture;

namespace {

// The tests set the parameter both by this hash and by its name, so the two forms of SetBool are
// held to the same result.
const int kDigging = Animator::StringToHash("Digging");

/// The shovel's model: idle at rest, digging moves the blade down and back in 0.5 s.
AnimatorController DiggingController(float toDigging = 0.25f, float toIdle = 0.1f) {
    AnimatorController c;
    c.parameters = {{"Digging", false}};
    AnimatorState idle{"Idle", "", 1.0f, true, {}};
    AnimatorState digging{"Digging", "Digging", 0.5f, true, {}};
    AnimatorCurve blade;
    // The path starts below the object that holds the animator, so the root's own name is not part
    // of it.
    blade.path = "Model/Blade";
    // Values between keys are interpolated: at 0.1 s the blade is 0.1 / 0.25 = 0.4 of the way
    // down, at y = -0.4. The last key equals the first, so the loop has no jump.
    blade.position = {{0.0f, {0, 0, 0}}, {0.25f, {0, -1, 0}}, {0.5f, {0, 0, 0}}};
    digging.curves.push_back(blade);
    c.states = {idle, digging};
    // One parameter drives both directions: true leads from Idle to Digging, false leads back,
    // each with its own blend time.
    c.transitions = {{"Idle", "Digging", "Digging", true, toDigging},
                     {"Digging", "Idle", "Digging", false, toIdle}};
    c.defaultState = "Idle";
    return c;
}

// Builds Shovel/Model/Blade with the animator on the root, the hierarchy that the curve path of
// DiggingController expects.
class AnimatorTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        root = GameObject::Create("Shovel");
        Transform* model = GameObject::Create("Model", root->transform())->transform();
        blade = GameObject::Create("Blade", model)->transform();
        animator = root->AddComponent<Animator>();
    }
    // Asks for the tag of the current state, so during a blend it still answers for the state
    // being left.
    bool Digging() const { return animator->GetCurrentAnimatorStateInfo(0).tagHash == kDigging; }

    GameObject* root = nullptr;
    Transform* blade = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ReachesTheTaggedStateAfterItsTransitionAndLeavesItWhenCleared) {
    ASSERT_TRUE(animator->SetController(DiggingController()));
    StepFrames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(animator->IsInTransition(0));

    animator->SetBool(kDigging, true);
    EXPECT_TRUE(animator->GetBool("Digging"));
    StepFrames(13);  // 0.22 s of a 0.25 s transition
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_FALSE(Digging()) << "the source stays current until the blend is over";
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsTag("Digging"));
    // 16 frames make 0.267 s, just past the 0.25 s blend.
    StepFrames(3);
    EXPECT_TRUE(Digging());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Digging"));
    EXPECT_FALSE(animator->IsInTransition(0));

    animator->SetBool("Digging", false);
    StepFrames(4);  // 0.07 s of 0.1 s
    EXPECT_TRUE(Digging());
    // Eight frames are 0.133 s, past the 0.1 s blend back.
    StepFrames(4);
    EXPECT_FALSE(Digging());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, KeyframesMoveANamedChildAndLoop) {
    AnimatorController c = DiggingController();
    c.defaultState = "Digging";
    c.parameters[0].defaultValue = true;  // stays there
    ASSERT_TRUE(animator->SetController(c));
    StepFrames(6);  // 0.1 s: 0.4 of the way down
    EXPECT_NEAR(blade->LocalPosition().y, -0.4f, 1e-3f);
    StepFrames(9);  // 0.25 s: the bottom
    EXPECT_NEAR(blade->LocalPosition().y, -1.0f, 1e-3f);
    StepFrames(21);  // 0.6 s: second loop, 0.1 s in
    EXPECT_NEAR(blade->LocalPosition().y, -0.4f, 1e-3f);
    // Whole loops stay in the count: 0.6 s of a 0.5 s state is 1.2, not 0.2.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.2f, 1e-3f);
    EXPECT_EQ(blade->LocalPosition().x, 0.0f);
}

TEST_F(AnimatorTest, ATransitionBlendsTheTwoPoses) {
    AnimatorController c = DiggingController(0.5f);
    // Index 1 is the digging state, because DiggingController lists idle first.
    AnimatorCurve& curve = c.states[1].curves[0];
    curve.position = {{0.0f, {0, -2, 0}}};  // held: the digging pose is constant
    curve.rotation = {{0.0f, {90, 0, 0}}};
    curve.scale = {{0.0f, {3, 3, 3}}};
    blade->SetLocalPosition({0, 0, 0});
    ASSERT_TRUE(animator->SetController(c));
    animator->SetBool(kDigging, true);
    // 15 frames are 0.25 s of a 0.5 s blend, so the expected values lie midway: y between 0 and
    // -2, the angle between 0 and 90, the scale between 1 and 3.
    StepFrames(15);  // halfway through the blend from the rest pose
    EXPECT_NEAR(blade->LocalPosition().y, -1.0f, 1e-3f);
    EXPECT_NEAR(Angle(blade->LocalRotation(), IdentityRotation()), 45.0f, 0.1f);
    EXPECT_TRUE(Approximately(blade->LocalScale(), {2, 2, 2}, 1e-3f));
    StepFrames(16);
    EXPECT_TRUE(Approximately(blade->LocalPosition(), {0, -2, 0}));
    EXPECT_TRUE(Approximately(blade->LocalRotation(), Euler(90, 0, 0)));
    // Back to idle: channels idle does not animate return to the rest pose.
    animator->SetBool(kDigging, false);
    StepFrames(8);
    EXPECT_TRUE(Approximately(blade->LocalPosition(), {0, 0, 0}));
    EXPECT_TRUE(Approximately(blade->LocalScale(), {1, 1, 1}));
}

TEST_F(AnimatorTest, AnyStateTransitionsAndUnknownNames) {
    LogCapture log;
    AnimatorController c = DiggingController(0.0f);
    // The star stands for any source state, so the start in Idle matches without being named.
    c.transitions = {{"*", "Digging", "Digging", true, 0.0f}};
    c.parameters[0].defaultValue = true;
    ASSERT_TRUE(animator->SetController(c));
    StepFrames(1);
    EXPECT_TRUE(Digging()) << "a zero-length transition ends in the update it starts";
    animator->SetBool("Nope", true);
    EXPECT_TRUE(log.Contains("no parameter", LogLevel::Warning));
    EXPECT_FALSE(animator->GetBool("Nope"));
    // The controller sets up no layer 1; asking for it yields a zero hash instead of failing.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).shortNameHash, 0);
    EXPECT_EQ(Animator::StringToHash(""), 0);
    EXPECT_NE(Animator::StringToHash("Digging"), Animator::StringToHash("digging"));
}

TEST_F(AnimatorTest, ChildrenAppearingLateOrGoingAwayAreHandled) {
    AnimatorController c = DiggingController();
    c.defaultState = "Digging";
    c.parameters[0].defaultValue = true;
    c.states[1].curves[0].path = "Late";
    ASSERT_TRUE(animator->SetController(c));
    StepFrames(2);  // nothing to move yet
    Transform* late = GameObject::Create("Late", root->transform())->transform();
    StepFrames(4);
    // The loose bound holds whether or not time ran while the child was missing: four frames alone
    // give about -0.27, all six give -0.4.
    EXPECT_LT(late->LocalPosition().y, -0.1f);
    Object::Destroy(late->gameObject());
    StepFrames(10);  // ASan would report a write into the freed child
    EXPECT_TRUE(Digging());
}

TEST_F(AnimatorTest, AnUnsoundControllerPlaysNothing) {
    LogCapture log;
    EXPECT_FALSE(animator->SetControllerJson("{ \"states\": [ { \"name\": \"A\", \"length\": -1 } ] }"));
    EXPECT_TRUE(log.Contains("length", LogLevel::Error));
    // The refused controller leaves nothing half loaded, so the frames stepped next have no state
    // to play.
    EXPECT_TRUE(animator->Controller().Empty());
    StepFrames(3);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, 0);
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsTag(""));
    EXPECT_FALSE(animator->IsInTransition(0));
}

}  // namespace
