// Queries, layer matrix, contact notices and teardown of the physics world.
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace engine;

namespace curlwood::test {
namespace {

class PhysicsWorldTest : public PhysicsFixture {};

// ---- ray casts --------------------------------------------------------------

TEST_F(PhysicsWorldTest, RaycastHonoursMaskAndTriggersAndReportsTheNearestHit) {
    // Along +z from the origin: a coin trigger at 3, the stick at 5, a default box at 8.
    GameObject* coin = CreateBox({0, 0, 3}, {1, 1, 1}, 0, Layers::Coin, true, "CoinTrigger");
    GameObject* stick = CreateBox({0, 0, 5}, {1, 1, 1}, 0, Layers::Stick, false, "Stick");
    GameObject* far = CreateBox({0, 0, 8}, {1, 1, 1}, 0, Layers::Default, false, "Far");
    // Nearer than all the others: if a disabled collider still answered, every unfiltered case
    // would hit it at distance 1.
    GameObject* off = CreateBox({0, 0, 1.5f}, {1, 1, 1}, 0, Layers::Default, false, "Disabled");
    off->GetComponent<BoxCollider>()->SetEnabled(false);
    StepFrames(1);

    struct Case {
        const char* what;
        uint32_t mask;
        QueryTriggerInteraction triggers;
        // Passed to SetQueriesHitTriggers before the cast; it decides the result only where the
        // query says UseGlobal.
        bool globalHitsTriggers;
        float maxDistance;
        GameObject* expected;  // null: no hit
        // Measured to the near face, half a unit before the centre: 3 - 0.5 = 2.5 for the coin,
        // 4.5 for the stick, 7.5 for the far box.
        float distance;
    };
    const Case cases[] = {
        {"all layers, triggers by default", kAllLayers, QueryTriggerInteraction::UseGlobal, true, 100, coin,
         2.5f},
        {"triggers ignored by the query", kAllLayers, QueryTriggerInteraction::Ignore, true, 100, stick,
         4.5f},
        {"triggers ignored by the global default", kAllLayers, QueryTriggerInteraction::UseGlobal, false, 100,
         stick, 4.5f},
        {"query collides with triggers despite the default", kAllLayers, QueryTriggerInteraction::Collide,
         false, 100, coin, 2.5f},
        {"stick layer only (paring ray mask)", LayerMask(Layers::Stick), QueryTriggerInteraction::UseGlobal,
         true, 100, stick, 4.5f},
        {"default layer passes the nearer ones", LayerMask(Layers::Default),
         QueryTriggerInteraction::UseGlobal, true, 100, far, 7.5f},
        {"coin layer with triggers ignored", LayerMask(Layers::Coin), QueryTriggerInteraction::Ignore, true,
         100, nullptr, 0},
        {"too short to reach the first face", kAllLayers, QueryTriggerInteraction::UseGlobal, true, 2.4f,
         nullptr, 0},
        {"empty mask", 0, QueryTriggerInteraction::Collide, true, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        // The direction has length 2 on purpose. Distances must still come out in world units, 2.5
        // and not 1.25, and the 2.4 limit must fall short of the coin, so the direction has to be
        // normalised first.
        bool got = world->Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject(), c.expected);
        EXPECT_EQ(hit.transform, c.expected->transform());
        // The boxes are static and have no Rigidbody to report.
        EXPECT_EQ(hit.rigidbody, nullptr);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        // The normal points back against the ray, out of the face it hit.
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
}

TEST_F(PhysicsWorldTest, RaycastRefusesDegenerateRays) {
    // Stands in the path of the rays, so a false below comes from the refused input and not from
    // an empty world; the last cast proves the box can be hit.
    CreateBox({0, 0, 3}, {1, 1, 1});
    StepFrames(1);
    const float nan = std::nanf("");
    // Refused in turn: a direction without length, NaN in the direction, NaN in the origin and a
    // negative length.
    EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, nan}));
    EXPECT_FALSE(world->Raycast({nan, 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
    EXPECT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}));  // infinite length is fine
}

TEST_F(PhysicsWorldTest, RaycastFindsACollidersAddedThisFrameButNotAMoveUntilSynced) {
    GameObject* box = CreateBox({0, 0, 3}, {1, 1, 1});
    // Added after the last step: found without a sync.
    EXPECT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, 10));
    StepFrames(1);

    // Writing the transform does not move the collider in the physics world. Code that moves a
    // static collider and queries it within the same frame has to call SyncTransforms in between.
    box->transform()->SetPosition({0, 0, 20});
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f) << "a moved static collider stays put until synced";

    world->SyncTransforms();
    ASSERT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    // The near face is now at 20 - 0.5 = 19.5, which a ray of length 10 no longer reaches.
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 1}, 10));

    // Without a sync the next step picks the move up as well.
    box->transform()->SetPosition({0, 0, 6});
    StepFrames(1);
    ASSERT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

TEST_F(PhysicsWorldTest, RaycastHitsAStaticColliderMovedWithItsParent) {
    // Level segments are placed by moving their root; their colliders are children.
    GameObject* segment = GameObject::Create("Segment");
    GameObject* part = CreateBox({0, 0, 0}, {1, 1, 1}, 0, Layers::Stick);
    // With false the part keeps its local values under the new parent instead of its world
    // placement.
    part->transform()->SetParent(segment->transform(), false);
    part->transform()->SetLocalPosition({0, 0, 2});
    StepFrames(1);
    // Only the parent moves. The part's own transform is untouched, yet the sync must notice that
    // its world position is now z = 30 + 2 = 32, where the ray goes down.
    segment->transform()->SetPosition({0, 0, 30});
    world->SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({0, 10, 32}, {0, -1, 0}, hit, 100, LayerMask(Layers::Stick)));
    EXPECT_EQ(hit.collider->gameObject(), part);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

// ---- sphere overlap -----------------------------------------------------------

TEST_F(PhysicsWorldTest, OverlapSphereFillsAtMostItsArrayAndSkipsDisabledColliders) {
    std::vector<GameObject*> coins;
    for (int i = 0; i < 12; ++i) {
        float a = i * 2 * kPi / 12;
        // Twelve coins on a ring of radius 1, all inside the query radius of 2 and two more than
        // the array can hold.
        coins.push_back(CreateSphere({std::cos(a), 0.2f, std::sin(a)}, 0.3f, 0, Layers::Coin, true, "Coin"));
    }
    // In range but on another layer, so the coin mask must leave it out; the last query of the
    // test finds it.
    CreateSphere({0, 0, 0.5f}, 0.3f, 0, Layers::Default, false, "NotACoin");
    CreateSphere({0, 0, 6}, 0.3f, 0, Layers::Coin, true, "OutOfRange");
    StepFrames(1);

    Collider* results[10] = {};
    int n = world->OverlapSphereNonAlloc({0, 0, 0}, 2, results, 10, LayerMask(Layers::Coin),
                                         QueryTriggerInteraction::Collide);
    // The result is the number of entries written, not the number in range, so a full array may
    // mean that there are more.
    ASSERT_EQ(n, 10);
    // The set drops repeats, so a size of 10 proves that no collider was written twice.
    std::set<Collider*> distinct(results, results + n);
    EXPECT_EQ(distinct.size(), 10u);
    for (Collider* c : results) EXPECT_EQ(c->gameObject()->Layer(), Layers::Coin);

    // Picking disables the collider: the next query finds the other two.
    for (Collider* c : results) c->SetEnabled(false);
    Collider* again[10] = {};
    // No frame is stepped after disabling, so the change must reach queries at once; 12 - 10 = 2
    // coins are left.
    n = world->OverlapSphereNonAlloc({0, 0, 0}, 2, again, 10, LayerMask(Layers::Coin),
                                     QueryTriggerInteraction::Collide);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i) EXPECT_EQ(distinct.count(again[i]), 0u);

    // The coins are triggers, so ignoring triggers leaves nothing on this layer.
    EXPECT_EQ(world->OverlapSphereNonAlloc({0, 0, 0}, 2, again, 10, LayerMask(Layers::Coin),
                                           QueryTriggerInteraction::Ignore),
              0);
    // No room, no array and no radius each give a count of 0 instead of an error.
    EXPECT_EQ(world->OverlapSphereNonAlloc({0, 0, 0}, 2, again, 0, kAllLayers), 0);
    EXPECT_EQ(world->OverlapSphereNonAlloc({0, 0, 0}, 2, nullptr, 10, kAllLayers), 0);
    EXPECT_EQ(world->OverlapSphereNonAlloc({0, 0, 0}, 0, again, 10, kAllLayers), 0);
    // The solid default sphere is found with the default mask.
    n = world->OverlapSphereNonAlloc({0, 0, 0}, 1, again, 10, LayerMask(Layers::Default));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(again[0]->gameObject()->Name(), "NotACoin");
}

TEST_F(PhysicsWorldTest, OverlapBoundsFindsCollidersWhoseBoxesReachIntoTheQueryBox) {
    GameObject* near = CreateBox({0, 0, 4}, {1, 1, 1}, 0, Layers::Stick, false, "Near");
    CreateBox({0, 0, 12}, {1, 1, 1}, 0, Layers::Stick, false, "Far");
    GameObject* trigger = CreateBox({0, 0, 2}, {1, 1, 1}, 0, Layers::Stick, true, "Trigger");
    CreateBox({0, 0, 3}, {1, 1, 1}, 0, Layers::Default, false, "OtherLayer");
    // A body with a child inside the box and one far outside it: only the first is found.
    GameObject* body = CreateBox({3, 0, 0}, {1, 1, 1}, 1.0f, Layers::Stick, false, "Body");
    // Belongs to the same body as the box above but lies 30 units away. One box around the whole
    // body would span both, so the test must be made per collider.
    GameObject* tail = GameObject::Create("Tail", body->transform());
    tail->SetLayer(Layers::Stick);
    tail->transform()->SetLocalPosition({0, 0, 30});
    tail->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    // Puts the colliders in place without stepping a frame, which would let gravity pull the
    // dynamic Body off its position.
    world->SyncTransforms();

    // Runs one query on the Stick layer and returns the names found. The names in this test are
    // unique, so a set smaller than the count means a collider was reported twice. The capacity
    // must not exceed the 16 slots of the local array.
    auto names = [&](Vector3 min, Vector3 max, QueryTriggerInteraction triggers, int capacity = 16) {
        Collider* found[16] = {};
        int n = world->OverlapBoundsNonAlloc(min, max, found, capacity, LayerMask(Layers::Stick), triggers);
        std::set<std::string> out;
        for (int i = 0; i < n; ++i) out.insert(found[i]->gameObject()->Name());
        EXPECT_EQ(out.size(), static_cast<size_t>(n)) << "each collider once";
        return out;
    };
    using Names = std::set<std::string>;
    // Far begins at z = 11.5, beyond the limit of 6, and OtherLayer is filtered by the mask.
    EXPECT_EQ(names({-5, -5, -5}, {5, 5, 6}, QueryTriggerInteraction::Collide), (Names{"Near", "Trigger", "Body"}));
    EXPECT_EQ(names({-5, -5, -5}, {5, 5, 6}, QueryTriggerInteraction::Ignore), (Names{"Near", "Body"}));
    EXPECT_EQ(names({-5, -5, 25}, {5, 5, 35}, QueryTriggerInteraction::Collide), (Names{"Tail"}));
    // A face just touching counts (bounds carry the contact slop), a gap does not.
    EXPECT_EQ(names({-1, -1, 4.5f}, {1, 1, 5}, QueryTriggerInteraction::Collide), (Names{"Near"}));
    // Near ends at z = 4.5, so a query starting at 4.6 leaves a gap of 0.1, more than the slop
    // covers.
    EXPECT_EQ(names({-1, -1, 4.6f}, {1, 1, 5}, QueryTriggerInteraction::Collide), (Names{}));
    // Three colliders match but there is room for two, so the query stops at its capacity.
    EXPECT_EQ(names({-5, -5, -5}, {5, 5, 6}, QueryTriggerInteraction::Collide, 2).size(), 2u);

    // Two ways to leave the queries, a disabled collider and an inactive object; both must take
    // effect without a sync or a step.
    near->GetComponent<BoxCollider>()->SetEnabled(false);
    trigger->SetActive(false);
    EXPECT_EQ(names({-5, -5, -5}, {5, 5, 6}, QueryTriggerInteraction::Collide), (Names{"Body"}));

    Collider* found[4] = {};
    // Bad arguments find nothing: corners in the wrong order, NaN in a corner, no array, no
    // capacity.
    EXPECT_EQ(world->OverlapBoundsNonAlloc({1, 1, 1}, {-1, -1, -1}, found, 4), 0) << "an inside-out box";
    EXPECT_EQ(world->OverlapBoundsNonAlloc({0, 0, NAN}, {1, 1, 1}, found, 4), 0);
    EXPECT_EQ(world->OverlapBoundsNonAlloc({-9, -9, -9}, {9, 9, 9}, nullptr, 4), 0);
    EXPECT_EQ(world->OverlapBoundsNonAlloc({-9, -9, -9}, {9, 9, 9}, found, 0), 0);
}

TEST_F(PhysicsWorldTest, OverlapSphereReportsTouchingNotNearby) {
    CreateBox({0, 0, 0}, {1, 1, 1});
    StepFrames(1);
    Collider* out[2];
    // The box's face is at z = 0.5. A sphere of radius 1 at 1.6 reaches down to 0.6 and misses; at
    // 1.4 it reaches 0.4 and touches.
    EXPECT_EQ(world->OverlapSphereNonAlloc({0, 0, 1.6f}, 1.0f, out, 2), 0);  // 0.1 away from the face
    EXPECT_EQ(world->OverlapSphereNonAlloc({0, 0, 1.4f}, 1.0f, out, 2), 1);
    EXPECT_EQ(world->OverlapSphereNonAlloc({0, 0, 0}, 0.1f, out, 2), 1);  // wholly inside
}

// ---- layer matrix ---------------------------------------------------------------

TEST_F(PhysicsWorldTest, DefaultLayerMatrixLetsTheGameMeetWhatItNeeds) {
    struct Case {
        int a, b;
        bool collide;
        const char* why;
    };
    // The matrix the world starts with, before anything calls SetLayerCollision. Changing a
    // default means changing its row here, with the reason given as the trace text.
    const Case cases[] = {
        {Layers::NormalRoll, Layers::WallBreakChecker, true, "a roll reaches wall check volumes"},
        {Layers::NormalRoll, Layers::BlockOnStick, true, "a roll reaches blocks"},
        {Layers::NormalRoll, Layers::NormalRollBlock, true, "a roll reaches roll blocks"},
        {Layers::EndRoll, Layers::NormalRollBlock, true, "so does the end roll"},
        {Layers::Default, Layers::NormalRollBlock, false, "bricks and pieces fly through the roll guides"},
        {Layers::Shovel, Layers::NormalRollBlock, false, "the shovel too"},
        {Layers::NormalRollBlock, Layers::NormalRollBlock, false, "guides need not meet guides"},
        {Layers::NormalRoll, Layers::Coin, true, "a roll picks coins"},
        {Layers::Shovel, Layers::Coin, true, "the shovel picks coins"},
        {Layers::NormalRoll, Layers::BonusBox, true, "a roll opens bonus boxes"},
        {Layers::EndRoll, Layers::BonusBox, true, "the end roll opens bonus boxes"},
        {Layers::NormalRoll, Layers::Stick, true, "a roll lands on the stick"},
        {Layers::EndRoll, Layers::Stick, true, "the end roll lands on the stick"},
        {Layers::NormalRoll, Layers::NormalRoll, true, "rolls knock each other"},
        {Layers::Shovel, Layers::NormalRoll, false, "a roll is thrown from inside the blade"},
        {Layers::Shovel, Layers::EndRoll, false, "the end roll too"},
        {Layers::UI, Layers::Default, false, "UI is never physical"},
        {Layers::UI, Layers::UI, true, "UI meets itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(world->GetLayerCollision(c.a, c.b), c.collide);
        // Asked both ways round, because a pair of layers must give the same answer in either
        // order.
        EXPECT_EQ(world->GetLayerCollision(c.b, c.a), c.collide);
    }
    LogCapture log;
    // Layer 32 is one past the last, so the call must log an error; the getter just answers false
    // for a layer out of range.
    world->SetLayerCollision(3, 32, false);
    EXPECT_TRUE(log.Contains("0..31", LogLevel::Error));
    EXPECT_FALSE(world->GetLayerCollision(-1, 0));
}

TEST_F(PhysicsWorldTest, BodiesOnLayersThatDoNotMeetPassThroughEachOther) {
    CreateFloor(0, Layers::Stick);
    GameObject* shovel = CreateBox({0, 2, 0}, {1, 1, 1}, 1, Layers::Shovel);
    GameObject* roll = CreateBox({3, 2, 0}, {1, 1, 1}, 1, Layers::NormalRoll);
    // Turns off one pair only. The roll beside it lands on the same floor, which shows that the
    // floor itself still works.
    world->SetLayerCollision(Layers::Shovel, Layers::Stick, false);
    // Long enough for a free fall of about 11 units, far below the -2 limit, if nothing stops the
    // shovel.
    Simulate(1.5f);
    EXPECT_LT(shovel->transform()->Position().y, -2.0f) << "fell through the floor";
    EXPECT_NEAR(roll->transform()->Position().y, 0.5f, 0.05f) << "rests on the floor";

    // The matrix can change at run time: a layer that meets again lands.
    world->SetLayerCollision(Layers::Shovel, Layers::Stick, true);
    shovel->transform()->SetPosition({0, 2, 0});
    // Setting the position leaves the speed from the long fall in place; without this reset the
    // shovel would hit the floor at that speed instead of dropping afresh.
    BodyOf(shovel)->SetVelocity({0, 0, 0});
    Simulate(1.5f);
    EXPECT_NEAR(shovel->transform()->Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, ALayerChangedAtRunTimeIsReadBeforeTheNextStep) {
    CreateFloor(0, Layers::Stick);
    GameObject* box = CreateBox({0, 0.5f, 0}, {1, 1, 1}, 0, Layers::Default);
    StepFrames(1);
    // The floor is on Stick and the box still on Default, so nothing answers the Coin mask yet.
    // After the change and one step the same ray finds the box.
    EXPECT_FALSE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask(Layers::Coin)));
    box->SetLayer(Layers::Coin);
    StepFrames(1);
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, hit, 10, LayerMask(Layers::Coin)));
    EXPECT_EQ(hit.collider->gameObject(), box);
}

// ---- contact notices ------------------------------------------------------------

TEST_F(PhysicsWorldTest, TriggerEnterFiresOncePerEntry) {
    GameObject* gate = CreateBox({0, 0, 0}, {2, 2, 0.5f}, 0, Layers::Coin, true, "Gate");
    auto* gateRec = gate->AddComponent<ContactRecorder>();
    GameObject* ball = CreateSphere({0, 0, -3}, 0.25f, 1, Layers::NormalRoll);
    auto* ballRec = ball->AddComponent<ContactRecorder>();
    BodyOf(ball)->SetUseGravity(false);
    // From z = -3 at speed 3 the ball is at +3 after two seconds. It overlaps the gate for about a
    // third of a second, many steps long, and still only the entry may be reported.
    BodyOf(ball)->SetVelocity({0, 0, 3});

    Simulate(2.0f);  // through the gate and out the other side
    ASSERT_GT(ball->transform()->Position().z, 1.0f);
    EXPECT_EQ(gateRec->TriggerCount(), 1);
    ASSERT_EQ(ballRec->TriggerCount(), 1);
    // Both objects are told, and each is handed the other's collider.
    EXPECT_EQ(ballRec->triggers[0].Get(), gate->GetComponent<Collider>());
    EXPECT_EQ(gateRec->triggers[0].Get(), ball->GetComponent<Collider>());
    EXPECT_EQ(gateRec->CollisionCount(), 0) << "triggers never report collisions";

    BodyOf(ball)->SetVelocity({0, 0, -3});  // and back again: a second entry
    Simulate(2.0f);
    EXPECT_EQ(gateRec->TriggerCount(), 2);

    // Resting inside does not repeat the notice.
    ball->transform()->SetPosition({0, 0, 0});
    // Moved inside and stopped there: the move counts as the third entry, and the second spent at
    // rest adds none.
    BodyOf(ball)->SetVelocity({0, 0, 0});
    Simulate(1.0f);
    EXPECT_EQ(gateRec->TriggerCount(), 3);

    // Disabled and enabled again while inside: that is a new entry.
    gate->GetComponent<BoxCollider>()->SetEnabled(false);
    // Frames run with the gate switched off, so the overlap ends before the gate comes back and
    // the contact counts as new.
    StepFrames(2);
    gate->GetComponent<BoxCollider>()->SetEnabled(true);
    StepFrames(2);
    EXPECT_EQ(gateRec->TriggerCount(), 4);
}

/// A closed cube strip: eight corners, used as a convex hull source.
static void FillCubeMesh(Mesh& mesh, float half) {
    std::vector<Vector3> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    // Twelve triangles, two for each face. The corner indices follow the bits of i above: bit 0
    // picks the sign of x, bit 1 of y, bit 2 of z, so corner 5 is (+, -, +).
    const int32_t t[] = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                         2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
    mesh.SetVertices(v);
    mesh.SetTriangles(t);
}

// SphereTouches answers for one collider what OverlapSphereNonAlloc answers for the whole world.
// The test runs both on the same probes and demands the same result for each collider, so neither
// can change its idea of touching alone.
TEST_F(PhysicsWorldTest, SphereTouchesGivesTheSphereOverlapsAnswerForEachCollider) {
    std::vector<Collider*> colliders;
    colliders.push_back(CreateBox({0, 0, 0}, {1, 1, 1}, 0, Layers::Stick, false, "Box")->GetComponent<Collider>());
    colliders.push_back(CreateSphere({3, 0, 0}, 0.5f, 0, Layers::Coin, true, "Trigger")->GetComponent<Collider>());
    // A body of two children, a hull and a box beside it, as a thrown roll is two hulls.
    Mesh mesh("chunk");
    FillCubeMesh(mesh, 0.5f);
    GameObject* body = CreateBox({0, 0, 4}, {1, 1, 1}, 1.0f, Layers::NormalRoll, false, "Body");
    BodyOf(body)->SetUseGravity(false);
    GameObject* hull = GameObject::Create("Hull", body->transform());
    hull->SetLayer(Layers::NormalRoll);
    // Two units beyond the body's box, so the hull's centre is at world z = 6 and the hull spans
    // 5.5 to 6.5. The box spans 3.5 to 4.5, which leaves a gap of one unit between them for the
    // probe at z = 5.
    hull->transform()->SetLocalPosition({0, 0, 2});
    auto* mc = hull->AddComponent<MeshCollider>();
    mc->SetSharedMesh(&mesh);
    mc->SetConvex(true);
    colliders.push_back(body->GetComponent<Collider>());
    colliders.push_back(mc);
    Collider* off = CreateBox({0, 0, -3}, {1, 1, 1}, 0, Layers::Stick, false, "Off")->GetComponent<Collider>();
    off->SetEnabled(false);
    colliders.push_back(off);
    // Places the new colliders without running a step.
    world->SyncTransforms();

    struct Probe {
        Vector3 centre;
        float radius;
    };
    const Probe probes[] = {
        {{0, 0, 1.6f}, 1.0f},   // just short of the box's face
        {{0, 0, 1.4f}, 1.0f},   // into it
        {{0, 0, 0}, 0.1f},      // wholly inside it
        {{3, 0, 1.2f}, 0.75f},  // into the trigger
        {{0, 0, 5}, 0.6f},      // the body's box and hull both
        {{0, 0, 6.2f}, 0.1f},   // inside the hull only
        {{0, 1.2f, 6}, 0.6f},   // over the hull's top, apart
        {{0, 0, -3}, 2.0f},     // the disabled box
        {{20, 0, 0}, 1.0f},     // nothing
    };
    // Collects what the probes met. If a collider were never touched, comparing false with false
    // would pass without testing anything.
    std::set<Collider*> everTouched;
    for (const Probe& probe : probes) {
        // More slots than the five colliders need, so the overlap list is never cut short and can
        // serve as the full answer.
        Collider* found[8] = {};
        const int n = world->OverlapSphereNonAlloc(probe.centre, probe.radius, found, 8, kAllLayers,
                                                   QueryTriggerInteraction::Collide);
        const std::set<Collider*> touching(found, found + n);
        everTouched.insert(touching.begin(), touching.end());
        for (Collider* c : colliders)
            EXPECT_EQ(world->SphereTouches(c, probe.centre, probe.radius), touching.count(c) == 1)
                << c->gameObject()->Name() << " and the sphere at " << probe.centre.x << ", " << probe.centre.y
                << ", " << probe.centre.z << " of radius " << probe.radius;
    }
    // One less than the list, as the disabled box may not be met by any probe, not even the one
    // centred on it.
    EXPECT_EQ(everTouched.size(), colliders.size() - 1) << "every enabled collider met by some probe";
    EXPECT_EQ(everTouched.count(off), 0u);
    // NaN in the centre, a zero radius and a null collider must all answer false.
    EXPECT_FALSE(world->SphereTouches(colliders[0], {0, 0, NAN}, 1));
    EXPECT_FALSE(world->SphereTouches(colliders[0], {0, 0, 0}, 0));
    EXPECT_FALSE(world->SphereTouches(nullptr, {0, 0, 0}, 1));
}

TEST_F(PhysicsWorldTest, CollisionEnterBetweenAThrownConvexBodyAndAStaticBox) {
    GameObject* wall = CreateBox({0, 0, 5}, {4, 4, 1}, 0, Layers::BlockOnStick, false, "Wall");
    auto* wallRec = wall->AddComponent<ContactRecorder>();

    Mesh mesh("chunk");
    FillCubeMesh(mesh, 0.3f);
    GameObject* roll = GameObject::Create("Roll");
    roll->SetLayer(Layers::NormalRoll);
    auto* mc = roll->AddComponent<MeshCollider>();
    mc->SetSharedMesh(&mesh);
    mc->SetConvex(true);
    auto* rb = roll->AddComponent<Rigidbody>();
    rb->SetMass(1000);
    rb->SetUseGravity(false);
    // At speed 8 the hull's front, 0.3 ahead of its centre, reaches the wall's face at z = 4.5
    // after 4.2 / 8, about 0.53 s, well inside the simulated second.
    rb->SetVelocity({0, 0, 8});  // thrown in the frame it was made
    auto* rollRec = roll->AddComponent<ContactRecorder>();

    Simulate(1.0f);
    ASSERT_EQ(wallRec->CollisionCount(), 1);
    const Collision& onWall = wallRec->collisions[0];
    // A notice describes the other side: the wall is given the roll's collider, body and object.
    EXPECT_EQ(onWall.collider.Get(), mc);
    EXPECT_EQ(onWall.rigidbody.Get(), rb);
    EXPECT_EQ(onWall.gameObject(), roll);
    // The normal points from the other object towards the receiver, so the wall reads +1 along z
    // and the roll, further down, reads -1.
    EXPECT_NEAR(onWall.normal.z, 1.0f, 1e-3f) << "from the roll towards the wall";
    EXPECT_NEAR(onWall.point.z, 4.5f, 0.05f);
    // The receiver's velocity minus the other's, taken before the impact slows the roll: 0 - 8 =
    // -8 for the wall and 8 - 0 = 8 for the roll.
    EXPECT_NEAR(onWall.relativeVelocity.z, -8.0f, 0.1f);

    ASSERT_EQ(rollRec->CollisionCount(), 1);
    const Collision& onRoll = rollRec->collisions[0];
    EXPECT_EQ(onRoll.collider.Get(), wall->GetComponent<Collider>());
    // The wall is static, so there is no body to name and receivers must allow for null here.
    EXPECT_EQ(onRoll.rigidbody.Get(), nullptr);
    EXPECT_NEAR(onRoll.normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(onRoll.relativeVelocity.z, 8.0f, 0.1f);
    // A hull stopped at the face has its centre near 4.5 - 0.3 = 4.2; the limit of 4.25 leaves a
    // little room.
    EXPECT_LT(roll->transform()->Position().z, 4.5f - 0.25f) << "stopped by the wall";
}

TEST_F(PhysicsWorldTest, RestingContactReportsOneCollisionEnterAndANewTouchAnother) {
    GameObject* floor = CreateFloor();
    auto* floorRec = floor->AddComponent<ContactRecorder>();
    GameObject* box = CreateBox({0, 1, 0}, {1, 1, 1}, 1);
    // The box falls half a unit, then lies still for the rest of the three seconds. Contact in
    // every later step must not add notices.
    Simulate(3.0f);
    EXPECT_EQ(floorRec->CollisionCount(), 1);
    // Lifted off and dropped again: a new contact.
    box->transform()->SetPosition({0, 3, 0});
    Simulate(2.0f);
    EXPECT_EQ(floorRec->CollisionCount(), 2);
}

TEST_F(PhysicsWorldTest, KinematicAndStaticShapesMeetWithoutCollisionNotices) {
    GameObject* floor = CreateFloor();
    auto* floorRec = floor->AddComponent<ContactRecorder>();
    // Its lower face is 0.1 below the floor's top, so the two overlap from the start. A kinematic
    // body is neither pushed out nor pulled down, so it must stay at 0.4, and the overlap must
    // raise no notice.
    GameObject* brick = CreateBox({0, 0.4f, 0}, {1, 1, 1}, 1);
    BodyOf(brick)->SetIsKinematic(true);
    Simulate(0.5f);
    EXPECT_EQ(floorRec->CollisionCount(), 0);
    EXPECT_NEAR(brick->transform()->Position().y, 0.4f, 1e-5f);
}

TEST_F(PhysicsWorldTest, CallbacksThatDestroyOrDisableAreSafe) {
    // Two balls enter one trigger in the same step; the first notice destroys
    // the other ball at once and switches the trigger off.
    GameObject* gate = CreateBox({0, 0, 0}, {4, 2, 0.5f}, 0, Layers::Coin, true, "Gate");
    auto* gateRec = gate->AddComponent<ContactRecorder>();
    std::vector<GameObject*> balls;
    // Same depth and same speed, so both balls reach the gate in the same step and two notices are
    // due together.
    for (float x : {-1.0f, 1.0f}) {
        GameObject* b = CreateSphere({x, 0, -1}, 0.25f, 1, Layers::NormalRoll);
        BodyOf(b)->SetUseGravity(false);
        BodyOf(b)->SetVelocity({0, 0, 3});
        b->AddComponent<ContactRecorder>();
        balls.push_back(b);
    }
    // Ref turns false when its object is destroyed, whereas the plain pointers in the vector would
    // be left dangling.
    Ref<GameObject> first(balls[0]), second(balls[1]);
    // Destroys whichever ball did not raise the notice, while that ball's own notice may still be
    // waiting. The order of the two is not fixed, so the handler works for either one arriving
    // first.
    gateRec->onTrigger = [&](Collider* other) {
        GameObject* victim = other->gameObject() == first.Get() ? second.Get() : first.Get();
        if (victim) Object::DestroyImmediate(victim);
        gate->GetComponent<BoxCollider>()->SetEnabled(false);
    };
    Simulate(1.0f);
    // The second notice must be dropped: its ball is gone and the gate is off by the time its turn
    // comes.
    EXPECT_EQ(gateRec->TriggerCount(), 1);
    EXPECT_TRUE(static_cast<bool>(first) != static_cast<bool>(second)) << "exactly one ball is left";
    // The gate is static and has no body, so the one left belongs to the surviving ball.
    EXPECT_EQ(world->BodyCount(), 1);
}

TEST_F(PhysicsWorldTest, DeferredDestroyDuringACallbackLeavesTheWorldConsistent) {
    CreateFloor();
    for (int i = 0; i < 5; ++i) {
        GameObject* b = CreateBox({i * 2.0f, 1, 0}, {1, 1, 1}, 1);
        // The pointer is captured by value, because each box needs its own and the loop variable
        // ends with the iteration. Destroy defers the removal, so the object still exists while
        // its callback runs.
        b->AddComponent<ContactRecorder>()->onCollision = [b](const Collision&) { Object::Destroy(b); };
    }
    Simulate(1.0f);
    EXPECT_EQ(world->BodyCount(), 0);
    // Only the floor's collider is left, and the ray below must still find it after five removals.
    EXPECT_EQ(world->ColliderCount(), 1);
    EXPECT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10));
}

TEST_F(PhysicsWorldTest, ChildCollidersNotifyTheirOwnObjectAndTheBodysObject) {
    GameObject* floor = CreateFloor();
    floor->AddComponent<ContactRecorder>();
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition({0, 2, 0});
    auto* bodyRec = body->AddComponent<ContactRecorder>();
    // Created with mass 0, so it has no Rigidbody of its own; the one added to the parent further
    // down carries it.
    GameObject* child = CreateBox({0, 0, 0}, {1, 1, 1}, 0, Layers::Default, false, "Child");
    // Keeps the local position of zero, which puts the child at its parent's height of 2, ready to
    // fall.
    child->transform()->SetParent(body->transform(), false);
    auto* childRec = child->AddComponent<ContactRecorder>();
    body->AddComponent<Rigidbody>();
    Simulate(1.5f);
    ASSERT_EQ(childRec->CollisionCount(), 1);
    // The body's object hears of the contact although it has no collider itself, and it hears
    // once, just as the child does.
    ASSERT_EQ(bodyRec->CollisionCount(), 1);
    EXPECT_EQ(bodyRec->collisions[0].gameObject(), floor);
    // The floor is told the collider that was really touched, the child's, not merely the body it
    // belongs to.
    EXPECT_EQ(floor->GetComponent<ContactRecorder>()->collisions[0].collider.Get(),
              child->GetComponent<Collider>());
}

// ---- stepping and teardown ----------------------------------------------------------

TEST_F(PhysicsWorldTest, FixedStepsAreSpentFromTheFrameTime) {
    // This sets the length of a frame, not of a physics step: three frames of 1/30 s make 0.1 s,
    // and the six steps expected for it are 1/60 s each.
    engine->SetFixedDeltaTime(1.0f / 30.0f);
    StepFrames(3);
    EXPECT_EQ(world->StepCount(), 6u);
    engine->SetTimeScale(0);
    StepFrames(3);
    EXPECT_EQ(world->StepCount(), 6u) << "paused time runs no steps";
    engine->SetTimeScale(1);
    engine->SetFixedDeltaTime(1.0f);  // a stall: capped, the backlog dropped
    StepFrames(1);
    // A one-second frame would call for 60 steps at that rate; the world runs MaxStepsPerFrame of
    // them at most.
    EXPECT_EQ(world->StepCount(), 6u + world->MaxStepsPerFrame());
}

TEST_F(PhysicsWorldTest, ACollidersRecordIsKeptWhileItIsOutOfTheWorldAndFreedWithIt) {
    // A hidden level piece: its object goes inactive and comes back later.
    GameObject* piece = CreateBox({0, 0, 0}, {2, 1, 2}, 0, Layers::Stick, false, "Piece");
    GameObject* ridden = CreateBox({5, 0, 0}, {1, 1, 1}, 0, Layers::Default, false, "Ridden");
    // Sits two units above Ridden and moves with it, so hiding the parent takes both colliders out
    // of the world.
    GameObject* carried = GameObject::Create("Carried", ridden->transform());
    carried->transform()->SetLocalPosition({0, 2, 0});
    carried->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    StepFrames(1);
    ASSERT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10));
    // Three colliders: Piece, Ridden and Carried. The later counts are relative to this.
    const int live = world->ColliderCount();

    struct Case {
        const char* what;
        // How to take the piece's collider out of the world and how to put it back; the checks in
        // between are the same for either way.
        std::function<void()> away, back;
    } cases[] = {
        {"its object hidden", [&] { piece->SetActive(false); }, [&] { piece->SetActive(true); }},
        {"the collider disabled", [&] { piece->GetComponent<BoxCollider>()->SetEnabled(false); },
         [&] { piece->GetComponent<BoxCollider>()->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.away();
        EXPECT_EQ(world->ColliderCount(), live - 1);
        // A collider that is away moves from the live count to the parked count, so its record is
        // kept for the return.
        EXPECT_EQ(world->ParkedColliderCount(), 1);
        EXPECT_FALSE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10));
        c.back();
        // Checked without a step in between: leaving and returning both act at once.
        EXPECT_EQ(world->ColliderCount(), live);
        EXPECT_EQ(world->ParkedColliderCount(), 0);
        RaycastHit hit;
        ASSERT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
        EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    }

    // A change while away shows on the return: a new size, a new place.
    piece->SetActive(false);
    piece->GetComponent<BoxCollider>()->SetSize({2, 3, 2});
    piece->transform()->SetPosition({0, 1, 0});
    piece->SetActive(true);
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
    // The new height of 3 around y = 1 puts the top at 1 + 1.5 = 2.5, so neither the old size nor
    // the old place may survive in the parked record.
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);

    // A child collider comes back to where its parent now is.
    ridden->SetActive(false);
    ridden->transform()->SetPosition({8, 0, 0});
    ridden->SetActive(true);
    StepFrames(1);
    // Nothing may be left at the old x = 5. At x = 8 the ray meets Carried first, whose top is at
    // 2 + 0.5 = 2.5.
    EXPECT_FALSE(world->Raycast({5, 5, 0}, {0, -1, 0}, 10));
    ASSERT_TRUE(world->Raycast({8, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);

    // Destroyed while away: nothing is kept for it.
    piece->SetActive(false);
    ridden->SetActive(false);
    // Piece, plus Ridden and its child Carried.
    EXPECT_EQ(world->ParkedColliderCount(), 3);
    Object::Destroy(piece);
    Object::DestroyImmediate(ridden);
    // Destroy takes effect during this frame, while DestroyImmediate has already run; after it
    // both kinds of removal must have released their parked records.
    StepFrames(1);
    EXPECT_EQ(world->ParkedColliderCount(), 0);
    EXPECT_EQ(world->ColliderCount(), live - 3);
}

TEST_F(PhysicsWorldTest, ShutdownBeforeTheObjectsLeavesThemInert) {
    CreateFloor();
    GameObject* box = CreateBox({0, 2, 0}, {1, 1, 1}, 1);
    StepFrames(2);
    // The world goes first here, while the objects still hold their bodies and colliders.
    world->Shutdown();
    EXPECT_FALSE(BodyOf(box)->IsInWorld());
    // A query on a world that has been shut down must answer with no hit.
    EXPECT_FALSE(world->Raycast({0, 5, 0}, {0, -1, 0}));
    CreateBox({0, 4, 0}, {1, 1, 1}, 1);  // added after shutdown: never joins
    // The box is torn down after its world has closed, so unregistering must cope with a world
    // that no longer holds it.
    Object::Destroy(box);
    StepFrames(2);
    EXPECT_EQ(world->ColliderCount(), 0);
}

TEST_F(PhysicsWorldTest, ObjectsDestroyedBeforeTheWorldUnregister) {
    GameObject* floor = CreateFloor();
    GameObject* box = CreateBox({0, 2, 0}, {1, 1, 1}, 1);
    StepFrames(2);
    // The reverse order of the test above: the objects go first, and each must take its records
    // out of the world at once, since the counts are read before any frame runs.
    Object::DestroyImmediate(box);
    Object::DestroyImmediate(floor);
    EXPECT_EQ(world->ColliderCount(), 0);
    EXPECT_EQ(world->BodyCount(), 0);
    // Stepping the emptied world would trip over any reference to the destroyed objects that was
    // left behind.
    StepFrames(2);
}

}  // namespace
}  // namespace curlwood::test
