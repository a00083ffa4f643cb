// Mesh colliders: convex hulls that roll, static triangle meshes, bad meshes.
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace curlwood::test {
namespace {

class MeshColliderTest : public PhysicsFixture {};

/// A strip curled into a spiral about the local x axis, as a roll is: two
/// turns, sampled every 5 degrees, inner radius growing slowly.
void FillSpiralStrip(Mesh& mesh) {
    std::vector<Vector3> v;
    std::vector<int32_t> t;
    const float width = 0.6f, thickness = 0.05f;
    // 145 samples from 0 to 720 degrees, four vertices each, 580 in all.
    for (int step = 0; step <= 144; ++step) {
        float a = step * 5.0f;
        // The inner radius grows by 0.04 a turn, from 0.5 to 0.58. With the 0.05 thickness the
        // outermost point is at 0.63, the figure the tests below rely on.
        float r = 0.5f + 0.04f * a / 360;
        // Unit direction in the local yz plane: straight up at 0 degrees, towards -z at 90, so the
        // strip winds about x.
        Vector3 d{0, std::cos(a * kDeg2Rad), -std::sin(a * kDeg2Rad)};
        Vector3 h{width * 0.5f, 0, 0};
        // The order within a sample matters to the indices below: inner +x, inner -x, outer +x,
        // outer -x.
        v.push_back(d * r + h);
        v.push_back(d * r - h);
        v.push_back(d * (r + thickness) + h);
        v.push_back(d * (r + thickness) - h);
        // The first sample has no earlier one to join up with.
        if (step == 0) continue;
        // First vertex of the current sample and of the one before it.
        int c = static_cast<int>(v.size()) - 4, p = c - 4;
        // One quad for the outer face and one for the inner, wound opposite ways. The strip's
        // edges and ends get no triangles, so the surface is open.
        const int32_t quads[][4] = {{p + 2, p + 3, c + 3, c + 2}, {p, c, c + 1, p + 1}};
        // Splits each quad along its first diagonal into two triangles, giving 144 x 4 = 576 for
        // the whole strip.
        for (auto& q : quads) t.insert(t.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    mesh.SetVertices(v);
    mesh.SetTriangles(t);
}

void FillQuad(Mesh& mesh, float half, float y) {
    const Vector3 v[] = {{-half, y, -half}, {-half, y, half}, {half, y, half}, {half, y, -half}};
    const int32_t t[] = {0, 1, 2, 0, 2, 3};
    mesh.SetVertices(v);
    mesh.SetTriangles(t);
}

TEST_F(MeshColliderTest, AConvexCurledStripRollsDownASlopeWhereABoxHolds) {
    // A 20 degree slope falling towards +z; friction holds a box on it.
    GameObject* slope = CreateBox({0, 0, 0}, {6, 0.5f, 40}, 0, Layers::Stick, false, "Slope");
    slope->transform()->SetRotation(AngleAxis(20, vec3::right));
    // A point on the top face, half the 0.5 thickness above the slope's centre, and 10 units up
    // the incline, since the slope falls towards +z.
    Vector3 upper = slope->transform()->TransformPoint({0, 0.25f, -10});
    // Two units to the side, so the box stays clear of the roll's path while still on the
    // 6-unit-wide slope.
    Vector3 uphill = slope->transform()->TransformPoint({2, 0.25f, -10});

    Mesh strip("strip");
    FillSpiralStrip(strip);
    GameObject* roll = GameObject::Create("Roll");
    roll->SetLayer(Layers::NormalRoll);
    // The strip reaches 0.63 from its axis, so a 0.8 lift starts it just clear of the slope.
    roll->transform()->SetPosition(upper + Vector3(0, 0.8f, 0));
    for (int i = 0; i < 2; ++i) {  // two collider children, as a thrown roll has
        GameObject* part = GameObject::Create(i == 0 ? "outside mesh" : "side mesh", roll->transform());
        part->SetLayer(Layers::NormalRoll);
        auto* mc = part->AddComponent<MeshCollider>();
        mc->SetSharedMesh(&strip);
        mc->SetConvex(true);
    }
    // Added to the parent once both collider children are in place, so one body carries the two
    // hulls.
    roll->AddComponent<Rigidbody>()->SetMass(1000);

    GameObject* box = CreateBox(uphill + Vector3(0, 0.3f, 0), {0.5f, 0.5f, 0.5f}, 1000);
    // Tilted like the slope, so the box lands flat on its face from a gap of about 0.03 and does
    // not tip over an edge.
    box->transform()->SetRotation(slope->transform()->Rotation());

    Vector3 start = roll->transform()->Position();
    Vector3 boxStart = box->transform()->Position();
    Simulate(3.0f);
    Vector3 moved = roll->transform()->Position() - start;
    EXPECT_GT(moved.z, 3.0f) << "rolled downhill";
    EXPECT_LT(moved.y, -1.0f);
    EXPECT_GT(std::fabs(BodyOf(roll)->AngularVelocity().x), 2.0f) << "turning about its axis";
    EXPECT_NEAR(std::fabs(moved.x), 0.0f, 0.3f) << "stays on its line";
    EXPECT_LT(glm::length(box->transform()->Position() - boxStart), 0.2f) << "a box does not slide";
}

TEST_F(MeshColliderTest, AStaticTriangleMeshHoldsBodiesAndAnswersRays) {
    Mesh ground("ground");
    FillQuad(ground, 10, 0);
    GameObject* go = GameObject::Create("Ground");
    auto* mc = go->AddComponent<MeshCollider>();
    mc->SetSharedMesh(&ground);
    // Falls from y = 2 onto the quad at y = 0 and rests with its centre at half its height, 0.5.
    // Its place at x = z = 2 keeps it out of the ray's way at -3.
    GameObject* box = CreateBox({2, 2, 2}, {1, 1, 1}, 1);
    Simulate(1.5f);
    EXPECT_NEAR(box->transform()->Position().y, 0.5f, 0.02f);

    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({-3, 5, -3}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    // The sign is left open; the test needs only a normal that is vertical.
    EXPECT_NEAR(std::fabs(hit.normal.y), 1.0f, 1e-4f);

    // The mesh is copied on assignment: later edits show only once assigned again.
    FillQuad(ground, 10, 1);
    StepFrames(1);
    ASSERT_TRUE(world->Raycast({-3, 5, -3}, {0, -1, 0}, hit, 10));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    // The same pointer as before, yet the assignment must not be skipped as unchanged: it is what
    // takes a fresh copy of the edited vertices.
    mc->SetSharedMesh(&ground);
    StepFrames(1);
    ASSERT_TRUE(world->Raycast({-3, 5, -3}, {0, -1, 0}, hit, 10));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
}

TEST_F(MeshColliderTest, AMeshWithoutDataCollidesWithNothingAndSaysSo) {
    LogCapture log;
    Mesh empty("empty");
    GameObject* go = GameObject::Create("Nothing");
    auto* mc = go->AddComponent<MeshCollider>();
    mc->SetSharedMesh(&empty);
    mc->SetConvex(true);
    GameObject* noMesh = GameObject::Create("NoMesh");
    // No mesh set at all, beside the empty one above. Each of the two colliders logs its own
    // error, and the two frames stepped must not double that.
    noMesh->AddComponent<MeshCollider>();
    StepFrames(2);
    EXPECT_FALSE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10));
    EXPECT_TRUE(log.Contains("no usable mesh data", LogLevel::Error));
    EXPECT_EQ(log.Errors().size(), 2u) << "once per collider, not per step";

    Mesh cube("quad");
    FillQuad(cube, 1, 0);
    // The quad is flat and has no volume, so it is used as plain triangles. The collider that
    // failed before must recover once it gets usable data.
    mc->SetConvex(false);
    mc->SetSharedMesh(&cube);
    StepFrames(1);
    EXPECT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10));
}

TEST_F(MeshColliderTest, ANonConvexMeshOnABodyFallsBackToItsHull) {
    CreateFloor();
    LogCapture log;
    Mesh strip("strip");
    FillSpiralStrip(strip);
    GameObject* go = GameObject::Create("Concave");
    go->transform()->SetPosition({0, 3, 0});
    // Left non-convex and then given a Rigidbody: the pairing that logs the error and makes the
    // collider use the hull of the same vertices.
    go->AddComponent<MeshCollider>()->SetSharedMesh(&strip);
    go->AddComponent<Rigidbody>();
    Simulate(2.0f);
    EXPECT_TRUE(log.Contains("not convex", LogLevel::Error));
    // At rest on the floor, on its flat side (half the strip's 0.6 width
    // above it) or standing on its rim (the outer turn's 0.63 radius), as the
    // landing has it: not sunk into the floor or fallen through.
    const float y = go->transform()->Position().y;
    EXPECT_TRUE(std::fabs(y - 0.3f) < 0.05f || std::fabs(y - 0.63f) < 0.05f)
        << "rests on the floor instead of falling through, at " << y;
    EXPECT_LT(glm::length(BodyOf(go)->Velocity()), 0.05f);
}

TEST_F(MeshColliderTest, AConvexColliderFollowsItsBodysScale) {
    // A young roll is thrown at half width; its width may spring out in flight.
    Mesh strip("strip");
    FillSpiralStrip(strip);
    GameObject* roll = GameObject::Create("Roll");
    roll->transform()->SetLocalScale({0.5f, 1, 1});
    GameObject* part = GameObject::Create("outside mesh", roll->transform());
    auto* mc = part->AddComponent<MeshCollider>();
    mc->SetSharedMesh(&strip);
    mc->SetConvex(true);
    // Without gravity the roll stays at the origin, so the ray heights before and after the
    // scaling can be compared.
    roll->AddComponent<Rigidbody>()->SetUseGravity(false);
    StepFrames(1);
    // The strip is 0.6 wide: 0.15 each side at half scale, 0.3 at full.
    const Vector3 from{0.25f, 5, 0};
    RaycastHit hit;
    EXPECT_FALSE(world->Raycast(from, {0, -1, 0}, hit, 10));
    // Only the parent's scale changes; the mesh is not assigned again. The hull has to be rebuilt
    // or rescaled from the transform by the next step.
    roll->transform()->SetLocalScale({1, 1, 1});
    StepFrames(1);
    ASSERT_TRUE(world->Raycast(from, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.point.y, 0.63f, 0.03f) << "the outermost turn";
}

}  // namespace
}  // namespace curlwood::test

namespace curlwood::test {
namespace {

/// Points on a sphere of `radius`, `n` of them, spread by a spiral.
std::vector<Vector3> SpherePoints(int n, float radius) {
    std::vector<Vector3> v;
    for (int i = 0; i < n; ++i) {
        // Heights are evenly spaced, and the half offset keeps them off the poles: for n = 30 they
        // run from 0.967 down to -0.967, before scaling. With n = 0 the loop does not run and the
        // result is empty.
        float y = 1.0f - 2.0f * (i + 0.5f) / n;
        // Radius of the unit sphere's cross-section at height y, so each point lies on the
        // surface.
        float ring = std::sqrt(1.0f - y * y);
        float phi = 2.3999632f * i;
        v.push_back(Vector3(ring * std::cos(phi), y, ring * std::sin(phi)) * radius);
    }
    return v;
}

TEST_F(MeshColliderTest, HullsAreBoundedAndGivenPointsReplaceTheVertices) {
    struct Case {
        const char* what;
        int meshPoints;
        int givenPoints;  ///< 0: none given
        float reachLow, reachHigh;  ///< where a ray from above meets the top
    };
    const Case cases[] = {
        {"a small mesh keeps its hull", 40, 0, 1.9f, 2.05f},
        {"a dense mesh is cut to the bound", 3000, 0, 1.9f, 2.05f},
        {"given points are used instead of the mesh", 3000, 30, 0.9f, 1.05f},
        {"given points are bounded too", 40, 2000, 0.9f, 1.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh mesh("ball");
        std::vector<Vector3> v = SpherePoints(c.meshPoints, 2.0f);
        // No triangles are set: a convex collider needs just the points.
        mesh.SetVertices(v);
        GameObject* go = GameObject::Create("Ball");
        go->transform()->SetPosition({0, 10, 0});
        auto* mc = go->AddComponent<MeshCollider>();
        mc->SetSharedMesh(&mesh);
        mc->SetConvex(true);
        std::vector<Vector3> given = SpherePoints(c.givenPoints, 1.0f);
        // The given ball has radius 1 and the mesh has radius 2, so the height of the ray hit
        // tells which of the two the hull was built from.
        if (c.givenPoints) mc->SetHullPoints(given);
        go->AddComponent<Rigidbody>()->SetUseGravity(false);
        StepFrames(1);
        int points = world->HullPointCount(mc);
        // A hull with volume needs at least four points.
        EXPECT_GT(points, 3);
        EXPECT_LE(points, MeshCollider::kMaxHullPoints);
        RaycastHit hit;
        ASSERT_TRUE(world->Raycast({0.05f, 20, 0.05f}, {0, -1, 0}, hit, 20));
        // Measured from the ball's centre at y = 10. A hull's flat faces lie slightly inside the
        // sphere, hence a lower limit of 1.9 for radius 2.
        EXPECT_GE(hit.point.y - 10, c.reachLow);
        EXPECT_LE(hit.point.y - 10, c.reachHigh);
        // Removed at once, so the next case's ray cannot meet this ball at the same place.
        Object::DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace curlwood::test
