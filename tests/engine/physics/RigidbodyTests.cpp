// Rigid bodies: gravity, write-back, kinematic switching, impulses, compounds.
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace curlwood::test {
namespace {

// Checks how a Rigidbody and its object's Transform drive each other. For a dynamic body the step
// computes the pose and writes it to the Transform before Update, while a Transform set from
// outside teleports the body; a kinematic body takes its pose from the Transform, also through a
// parent. Further cases cover forces, child colliders, triggers, sleep and leaving the world. The
// numbers rest on frames of 1/60 s with one step each, so a simulated second is 60 steps.
class RigidbodyTest : public PhysicsFixture {};

/// Reads its object's height in Update, to see what the update phase sees.
class HeightProbe : public Behaviour {
public:
    // Gains one entry per Update, in frame order, so the front is the first frame and the back is
    // the latest.
    std::vector<float> heights;
    void Update() override { heights.push_back(transform()->Position().y); }
};

TEST_F(RigidbodyTest, FallsUnderGravityAndItsPoseIsWrittenBackBeforeUpdate) {
    GameObject* box = CreateBox({0, 100, 0}, {1, 1, 1}, 2);
    auto* probe = box->AddComponent<HeightProbe>();
    // Each step adds 9.81/60 to the speed before moving, so the drop is 9.81/3600 x (1 + 2 + ... +
    // 60) = 4.987. That is 0.082 more than the exact value and just fits the tolerance of 0.1.
    Simulate(1.0f);
    Rigidbody* rb = BodyOf(box);
    EXPECT_NEAR(rb->Velocity().y, -9.81f, 0.01f);
    // Semi-implicit Euler over 60 steps: a little more than the exact 4.905.
    EXPECT_NEAR(box->transform()->Position().y, 100 - 4.905f, 0.1f);
    ASSERT_EQ(probe->heights.size(), 60u);
    EXPECT_LT(probe->heights[0], 100.0f) << "the first frame's Update already sees the first step";
    // The last step ran before the last Update, so the probe's final reading equals the height
    // after the frame.
    EXPECT_FLOAT_EQ(probe->heights.back(), box->transform()->Position().y);
}

TEST_F(RigidbodyTest, WithoutGravityItKeepsItsVelocity) {
    GameObject* box = CreateBox({0, 0, 0}, {1, 1, 1}, 1);
    Rigidbody* rb = BodyOf(box);
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    Simulate(1.0f);
    EXPECT_NEAR(box->transform()->Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(box->transform()->Position().y, 0.0f, 1e-5f);
    rb->SetUseGravity(true);
    Simulate(0.5f);
    EXPECT_LT(rb->Velocity().y, -4.0f);
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsADynamicBody) {
    CreateFloor();
    GameObject* box = CreateBox({0, 3, 0}, {1, 1, 1}, 1);
    Simulate(0.2f);
    // Puts the box exactly at its resting height, with its bottom on the floor. The speed from the
    // short fall is cleared as well, so it should simply stay there.
    box->transform()->SetPosition({10, 0.5f, 0});
    BodyOf(box)->SetVelocity({0, 0, 0});
    Simulate(1.0f);
    EXPECT_NEAR(box->transform()->Position().x, 10, 1e-3f);
    EXPECT_NEAR(box->transform()->Position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, AKinematicBrickSwitchedToDynamicFalls) {
    CreateFloor();
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 3, 0});
    GameObject* brick = CreateBox({0, 0, 0}, {1, 0.5f, 0.5f}, 5, Layers::Default, false, "Brick");
    // Passing false keeps the local pose, so the brick's local origin lands on the wall's position
    // at y = 3.
    brick->transform()->SetParent(wall->transform(), false);
    Rigidbody* rb = BodyOf(brick);
    rb->SetIsKinematic(true);
    Simulate(1.0f);
    EXPECT_NEAR(brick->transform()->Position().y, 3.0f, 1e-5f) << "kinematic bodies ignore gravity";

    // A kinematic body follows its transform, here through its parent.
    wall->transform()->SetPosition({0, 3, 4});
    StepFrames(1);
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({0, 10, 4}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject(), brick);
    EXPECT_EQ(hit.rigidbody, rb);

    // The wall breaks: the brick goes to the scene root and turns dynamic.
    brick->transform()->SetParent(nullptr);
    rb->SetIsKinematic(false);
    // The brick falls from 3 to half its height, 0.25, in about 0.75 s. Its z stays near 4 because
    // leaving the parent kept the world pose.
    Simulate(2.0f);
    EXPECT_NEAR(brick->transform()->Position().y, 0.25f, 0.02f) << "fell onto the floor";
    EXPECT_NEAR(brick->transform()->Position().z, 4.0f, 0.05f);

    // And back: kinematic again, put back in place, stays there.
    brick->transform()->SetParent(wall->transform());
    rb->SetIsKinematic(true);
    // Reparenting without the second argument keeps the world pose, so the brick is still on the
    // floor. Its local position and rotation have to be reset by hand to return it to the wall.
    brick->transform()->SetLocalPosition({0, 0, 0});
    brick->transform()->SetLocalRotation(IdentityRotation());
    Simulate(0.5f);
    EXPECT_NEAR(brick->transform()->Position().y, 3.0f, 1e-5f);
    EXPECT_EQ(rb->Velocity(), Vector3(0, 0, 0));
}

TEST_F(RigidbodyTest, AVelocitySetWhenReleasedFromKinematicIsKept) {
    GameObject* coin = CreateBox({0, 5, 0}, {0.2f, 0.2f, 0.2f}, 1);
    Rigidbody* rb = BodyOf(coin);
    rb->SetIsKinematic(true);
    rb->SetVelocity({0, 0, 5});  // ignored while kinematic
    StepFrames(2);
    EXPECT_EQ(rb->Velocity(), Vector3(0, 0, 0));
    rb->SetIsKinematic(false);
    // Set after the switch to dynamic, because a velocity given while kinematic is ignored.
    // Gravity acts on y alone, so z keeps its -15.
    rb->SetVelocity({0, 0, -15});
    StepFrames(1);
    EXPECT_NEAR(rb->Velocity().z, -15.0f, 1e-4f);
}

TEST_F(RigidbodyTest, TorqueImpulseIsInWorldSpaceAndAppliedOnTheFrameTheBodyIsMade) {
    GameObject* box = CreateBox({0, 0, 0}, {1, 1, 1}, 0);
    box->transform()->SetRotation(
        AngleAxis(90, vec3::forward));  // the body's own axes differ from the world's
    // The quarter turn about z lays the body's y axis along the world's x axis. A torque wrongly
    // taken as local would spin the box about x and leave y near 0.
    auto* rb = box->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    // No step has run since the Rigidbody was added, so the impulse must be kept until the first
    // one. It gives 1 / (1/6) = 6 rad/s.
    rb->AddTorque({0, 1, 0}, ForceMode::Impulse);
    rb->SetVelocity({0, 0, 2});
    StepFrames(1);
    // A unit cube of mass 1 has inertia 1/6 about every axis.
    Vector3 w = rb->AngularVelocity();
    EXPECT_NEAR(w.y, 6.0f, 0.1f);
    EXPECT_NEAR(w.x, 0.0f, 1e-3f);
    EXPECT_NEAR(w.z, 0.0f, 1e-3f);
    EXPECT_NEAR(rb->Velocity().z, 2.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ForceModesScaleWithMassAsNamed) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected;  // velocity change after one step from (1, 0, 0)
    };
    // For 2 kg, an impulse of 1 gives 1/2 = 0.5, and a force of 1 over one step gives 1/2 x 1/60 =
    // 0.0083. The two modes that ignore mass give 1 and 1/60 = 0.0167.
    const Case cases[] = {
        {ForceMode::Impulse, 2, 0.5f},         // N·s over kg
        {ForceMode::VelocityChange, 2, 1.0f},  // mass ignored
        {ForceMode::Force, 2, 0.5f / 60},      // N over kg, one step
        {ForceMode::Acceleration, 2, 1.0f / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* box = CreateBox({0, 50, 0}, {1, 1, 1}, c.mass);
        Rigidbody* rb = BodyOf(box);
        rb->SetUseGravity(false);
        StepFrames(1);
        rb->AddForce({1, 0, 0}, c.mode);
        StepFrames(1);
        EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-4f);
        // The next box is made at the same spot, so this one must be gone first or the two would
        // overlap.
        Object::DestroyImmediate(box);
    }
}

TEST_F(RigidbodyTest, RefusesANonPositiveMass) {
    GameObject* box = CreateBox({0, 0, 0}, {1, 1, 1}, 3);
    LogCapture log;
    BodyOf(box)->SetMass(0);
    BodyOf(box)->SetMass(-2);
    EXPECT_EQ(BodyOf(box)->Mass(), 3.0f);
    // One error for each refused call, zero and negative alike, and the mass of 3 stays.
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(RigidbodyTest, ACompoundOfChildCollidersMovesWithItsBody) {
    CreateFloor();
    // A dumbbell: two child boxes on one body, the right one scaled to 2 deep.
    GameObject* body = GameObject::Create("Dumbbell");
    body->transform()->SetPosition({0, 3, 0});
    GameObject* left = CreateBox({0, 0, 0}, {1, 1, 1}, 0, Layers::Default, false, "Left");
    left->transform()->SetParent(body->transform(), false);
    left->transform()->SetLocalPosition({-1.5f, 0, 0});
    GameObject* right = CreateBox({0, 0, 0}, {1, 1, 1}, 0, Layers::Default, false, "Right");
    right->transform()->SetParent(body->transform(), false);
    right->transform()->SetLocalPosition({1.5f, 0, 0});
    right->transform()->SetLocalScale({1, 1, 2});
    auto* rb = body->AddComponent<Rigidbody>();
    rb->SetMass(4);
    // The collider knows its body as soon as the Rigidbody is added, while the world's own view is
    // checked after a step.
    EXPECT_EQ(left->GetComponent<Collider>()->AttachedRigidbody(), rb);

    StepFrames(1);
    EXPECT_EQ(world->AttachedBody(right->GetComponent<Collider>()), rb);
    Simulate(3.0f);
    // The children ride along and the whole rests flat on the floor.
    EXPECT_NEAR(body->transform()->Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(right->transform()->Position().x, 1.5f, 0.03f);
    struct Probe {
        Vector3 from;
        const char* expected;
        float top;
    };
    // The right box reaches z = 1 after scaling and the left one only 0.5, so rays at z = 0.8 tell
    // them apart. At rest the boxes' tops are at 0.5 + 0.5 = 1.
    const Probe probes[] = {
        {{1.5f, 5, 0}, "Right", 1.0f},     {{-1.5f, 5, 0}, "Left", 1.0f},
        {{1.5f, 5, 0.8f}, "Right", 1.0f},   // inside the scaled depth
        {{-1.5f, 5, 0.8f}, "Floor", 0.0f},  // beyond the unscaled one
        {{0, 5, 0}, "Floor", 0.0f},         // between the two
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.expected);
        RaycastHit hit;
        ASSERT_TRUE(world->Raycast(p.from, {0, -1, 0}, hit, 10));
        EXPECT_EQ(hit.collider->gameObject()->Name(), p.expected);
        EXPECT_NEAR(hit.point.y, p.top, 0.03f);
        // A child's hit names the shared body, while the static floor, whose top is 0, has none.
        EXPECT_EQ(hit.rigidbody, p.top > 0 ? rb : nullptr);
    }

    // Remove the body: the children become static where they are.
    Object::DestroyImmediate(rb);
    Vector3 at = left->transform()->Position();
    Simulate(0.5f);
    // Compared exactly, since a static collider must not drift at all while steps run.
    EXPECT_EQ(left->transform()->Position(), at);
    EXPECT_EQ(left->GetComponent<Collider>()->AttachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(at + Vector3(0, 5, 0), {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject(), left);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RigidbodyTest, AnInactiveBodyLeavesTheWorldAndComesBack) {
    CreateFloor();
    GameObject* box = CreateBox({0, 0.5f, 0}, {1, 1, 1}, 1, Layers::Coin);
    StepFrames(1);
    // The floor is on the default layer, so a ray with this mask can hit nothing but the box.
    const uint32_t coins = LayerMask(Layers::Coin);
    EXPECT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10, coins));
    box->SetActive(false);
    // Read without a step in between: deactivating takes the body and its collider out at once,
    // leaving the floor's collider.
    EXPECT_EQ(world->BodyCount(), 0);
    EXPECT_EQ(world->ColliderCount(), 1);
    EXPECT_FALSE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10, coins));
    box->SetActive(true);
    StepFrames(1);
    EXPECT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10, coins));
    Simulate(0.5f);
    EXPECT_NEAR(box->transform()->Position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, ATriggerRidingOnABodyMeetsOthersButNotItsOwnBody) {
    GameObject* coin = CreateSphere({0, 0.3f, 5}, 0.3f, 0, Layers::Coin, true, "Coin");
    auto* coinRec = coin->AddComponent<ContactRecorder>();
    GameObject* shovel = CreateBox({0, 0.5f, 0}, {1, 1, 1}, 1, Layers::Shovel, false, "Shovel");
    auto* shovelRec = shovel->AddComponent<ContactRecorder>();
    GameObject* sensor = CreateSphere({0, 0, 0}, 1.0f, 0, Layers::Shovel, true, "Sensor");
    sensor->transform()->SetParent(shovel->transform(), false);
    Rigidbody* rb = BodyOf(shovel);
    rb->SetIsKinematic(true);
    // The sensor of radius 1 encloses much of the shovel's own box from the start, so any notice
    // in these frames would come from within one body.
    StepFrames(5);
    EXPECT_EQ(shovelRec->TriggerCount(), 0) << "its own solid box is no news";
    EXPECT_EQ(sensor->GetComponent<Collider>()->AttachedRigidbody(), rb);
    // The kinematic shovel moves by its transform; its sensor reaches the coin.
    for (int i = 0; i < 60; ++i) {
        // Sixty moves of 0.1 carry the shovel from z = 0 to 6. The sensor touches the coin near z
        // = 3.7 and the solid box near 4.2, so the coin hears of them in that order.
        shovel->transform()->Translate({0, 0, 0.1f}, Space::World);
        StepFrames(1);
    }
    EXPECT_EQ(coinRec->TriggerCount(), 2) << "the sensor, then the solid box";
    ASSERT_GE(shovelRec->TriggerCount(), 1) << "the body's object hears of its child's trigger";
    EXPECT_EQ(shovelRec->triggers[0].Get(), coin->GetComponent<Collider>());
}

TEST_F(RigidbodyTest, ASleepingBodyFallsWhenTheStaticColliderUnderItGoes) {
    GameObject* floor = CreateFloor();
    GameObject* box = CreateBox({0, 0.5f, 0}, {1, 1, 1}, 1);
    Simulate(4.0f);
    // A body still awake would fall anyway, so the test is only meaningful if the box has gone to
    // sleep first.
    ASSERT_TRUE(BodyOf(box)->IsSleeping());

    // Moved away: the body wakes and falls onto the ledge below.
    GameObject* ledge = CreateBox({0, -3.5f, 0}, {4, 1, 4}, 0, Layers::Default, false, "Ledge");
    // The floor is 100 wide, so at x = 200 it starts at 150 and no longer supports the box. The
    // ledge's top is at -3, which makes the new resting height -2.5.
    floor->transform()->SetPosition({200, -0.5f, 0});
    Simulate(1.5f);
    EXPECT_NEAR(box->transform()->Position().y, -2.5f, 0.05f);
    Simulate(4.0f);
    ASSERT_TRUE(BodyOf(box)->IsSleeping());

    // Disabled: the same.
    ledge->GetComponent<BoxCollider>()->SetEnabled(false);
    // Half a second of free fall covers about 1.2 units, enough to take the box from -2.5 to below
    // -3.
    Simulate(0.5f);
    EXPECT_LT(box->transform()->Position().y, -3.0f);
}

}  // namespace
}  // namespace curlwood::test
