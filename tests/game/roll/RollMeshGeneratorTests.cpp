/*
 * Checks a whole roll as it grows, is thrown and is disposed of. The generator places
 * cross-section faces along a spiral, builds the outside, inside, side and terminal meshes from
 * the valid ones, and keeps each mesh on a child of the root object. GenerateDegreeDelta adds to
 * the angle reached and FullRegenerateToDegree sets it; GenerateThrowOutRoll then adds the body,
 * the colliders and the Roll component, once per generator. The fixture shares one setting and one
 * root between the generators a test makes, so loops dispose of a generator or switch to a new
 * root before the next case.
 */
#include "game/roll/RollMeshGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/roll/Roll.h"
#include "tests/game/roll/RollTestSupport.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

using namespace game;
using engine::Vector3;

namespace {

/// Notes the sender and the generator carried by OnRollStartGenerate.
struct StartListener {
    void* sender = nullptr;
    engine::Handle<RollMeshGenerator> carried;
    // The cast holds only because this handler is subscribed to OnRollStartGenerate alone. The
    // generator is kept as a handle, not a pointer, so the test can still ask for it after the
    // generator is gone.
    void On(void* s, const framework::GameEventArgs& e) {
        sender = s;
        carried = static_cast<const OnRollStartGenerateEventArgs&>(e).rollMeshGenerator;
    }
};

// The roll's normals are radial; its surfaces tilt against them as the radius
// grows, and the inner surface leaves the axis tangentially, so its first
// triangles stand at right angles to their normals. A reversed triangle
// would give a cosine near -1.
constexpr float kRollMinCos = -0.01f;

class RollMeshGeneratorTest : public curlwood::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        setting = std::make_shared<RollGenerateSetting>();
        root = engine::GameObject::Create("roll");
    }
    // The generator goes first, while the engine objects it works on still exist; the base fixture
    // takes those down afterwards. The root is a plain pointer and is not deleted here.
    void TearDown() override {
        generator.reset();
        GameFixture::TearDown();
    }
    // Builds a generator on the current root and setting, so a test changes either one before
    // calling this. The new generator is constructed before the assignment drops the old one, and
    // references returned by earlier calls dangle from then on.
    RollMeshGenerator& Make() {
        generator = std::make_unique<RollMeshGenerator>(root->transform(), setting);
        return *generator;
    }
    /// Angles of the valid faces, read back from their directions.
    std::vector<float> FaceAngles() const {
        std::vector<float> out;
        for (int i = 0; i < generator->ValidFaceCount(); ++i) {
            const CrossSectionFace& f = generator->CrossSectionFaces()[i];
            Vector3 d = f.topLeftUpVertexInfo.normal;
            // The outward direction at angle a is (0, cos a, -sin a), since the roll turns from +y
            // towards -z; hence the minus sign on z. atan2 answers within -180 to 180 degrees, so
            // this reads angles back correctly only for the first half turn.
            out.push_back(std::atan2(-d.z, d.y) * engine::kRad2Deg);
        }
        return out;
    }
    std::shared_ptr<RollGenerateSetting> setting;
    engine::GameObject* root = nullptr;
    std::unique_ptr<RollMeshGenerator> generator;
};

}  // namespace

TEST_F(RollMeshGeneratorTest, NewRollAnnouncesItselfAndHasNoMesh) {
    curlwood::test::RecordingListener rec;
    StartListener start;
    auto handler = framework::EventHandler::Bind<&StartListener::On>(&start);
    // Subscribed before Make, because the constructor itself raises the event. The handler points
    // at a listener on the stack, so it is unsubscribed before the test returns.
    Framework::Event()->Subscribe(GameEventID::OnRollStartGenerate, handler);
    RollMeshGenerator& g = Make();
    // Nothing has been wound yet, so the inner radius is 0 and the outer radius is just the
    // minimum thickness.
    EXPECT_FLOAT_EQ(g.CurrentOuterRadius(), setting->minThickness);
    EXPECT_EQ(g.GeneratedDegree(), 0.0f);
    for (const SubMeshGenerator* s :
         {static_cast<const SubMeshGenerator*>(g.Outside()), static_cast<const SubMeshGenerator*>(g.Inside()),
          static_cast<const SubMeshGenerator*>(g.Side()), static_cast<const SubMeshGenerator*>(g.Terminal())})
        EXPECT_EQ(s->Mesh()->VertexCount(), 0);
    const char* names[] = {"outside mesh", "inside mesh", "side mesh", "terminal face mesh"};
    ASSERT_EQ(root->transform()->ChildCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(root->transform()->GetChild(i)->gameObject()->Name(), names[i]);
    EXPECT_EQ(g.Outside()->Mesh()->Name(), "Outside Mesh");
    EXPECT_EQ(g.Terminal()->Mesh()->Name(), "Side Mesh");
    EXPECT_TRUE(rec.Names().empty());  // queued, not delivered inside the constructor
    StepFrames(1);
    EXPECT_EQ(rec.Count("OnRollStartGenerate"), 1);
    EXPECT_EQ(start.sender, &g);
    EXPECT_EQ(start.carried.Get(), &g);
    // The queued record's handle outlives the generator and then reads null.
    generator.reset();
    EXPECT_EQ(start.carried.Get(), nullptr);
    Framework::Event()->Unsubscribe(GameEventID::OnRollStartGenerate, handler);
}

TEST_F(RollMeshGeneratorTest, EachSurfaceIsDrawnWithItsMaterial) {
    setting->rollOutsideMaterial = std::make_shared<engine::Material>();
    setting->rollInsideMaterial = std::make_shared<engine::Material>();
    setting->rollSideMaterial = std::make_shared<engine::Material>();
    setting->rollTerminalFaceMaterial = std::make_shared<engine::Material>();
    RollMeshGenerator& g = Make();
    struct Case {
        const SubMeshGenerator* generator;
        const std::shared_ptr<engine::Material>& material;
    } cases[] = {
        {g.Outside(), setting->rollOutsideMaterial},
        {g.Inside(), setting->rollInsideMaterial},
        {g.Side(), setting->rollSideMaterial},
        {g.Terminal(), setting->rollTerminalFaceMaterial},
    };
    for (auto& c : cases) {
        engine::GameObject* child = c.generator->RootObject();
        ASSERT_NE(child->GetComponent<engine::MeshFilter>(), nullptr);
        // Compares addresses, not contents: the filter has to show the very mesh the generator
        // goes on filling, or later growth would not be drawn.
        EXPECT_EQ(child->GetComponent<engine::MeshFilter>()->mesh(), c.generator->Mesh().get());
        EXPECT_EQ(child->GetComponent<engine::MeshRenderer>()->material(), c.material.get());
    }
}

TEST_F(RollMeshGeneratorTest, ThrownRollKeepsItsMeshesAfterTheGeneratorIsDropped) {
    RollMeshGenerator& g = Make();
    g.GenerateDegreeDelta(200);
    ASSERT_NE(g.GenerateThrowOutRoll(), nullptr);
    // A weak pointer, so that the test does not itself keep the mesh alive and hide an early
    // release.
    std::weak_ptr<engine::Mesh> outside = g.Outside()->Mesh();
    engine::MeshFilter* filter = g.Outside()->RootObject()->GetComponent<engine::MeshFilter>();
    generator.reset();  // the paring component lets go without disposing
    ASSERT_FALSE(outside.expired());
    // 200 degrees in one-degree steps give 201 faces, counting the one at 0, and each face adds
    // two vertices to the outside mesh.
    EXPECT_EQ(filter->mesh()->VertexCount(), 2 * 201);
    engine::Object::Destroy(root);  // the roll manager's clean-up releases them
    // Destroy takes effect as the frame runs, so the mesh is looked at only after one has passed.
    StepFrames(1);
    EXPECT_TRUE(outside.expired());
}

TEST_F(RollMeshGeneratorTest, ZeroGrowthGivesOneCappedFaceAtAngleZero) {
    RollMeshGenerator& g = Make();
    g.GenerateDegreeDelta(0);
    EXPECT_EQ(g.ValidFaceCount(), 1);
    EXPECT_EQ(g.CurrentInnerRadius(), 0.0f);
    EXPECT_FLOAT_EQ(g.CurrentThickness(), 0.1f);
    // The three long surfaces span the gap between neighbouring faces, so a single face leaves
    // them empty. Only the cap can be drawn from one face.
    EXPECT_EQ(g.Outside()->Mesh()->VertexCount(), 0);
    EXPECT_EQ(g.Inside()->Mesh()->VertexCount(), 0);
    EXPECT_EQ(g.Side()->Mesh()->VertexCount(), 0);
    const engine::Mesh& cap = *g.Terminal()->Mesh();
    ASSERT_EQ(cap.VertexCount(), 4);
    // At angle 0 the face stands on the axis, from y = 0 up to the minimum thickness of 0.1. It is
    // a full unit wide in local space; the narrow look comes from the root's x scale of 0.5,
    // checked at the end.
    Vector3 corners[] = {{-0.5f, 0, 0}, {-0.5f, 0.1f, 0}, {0.5f, 0.1f, 0}, {0.5f, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(engine::Approximately(cap.Vertices()[i], corners[i])) << i;
        EXPECT_TRUE(engine::Approximately(cap.Normals()[i], Vector3(0, 0, -1))) << i;
    }
    EXPECT_TRUE(curlwood::test::WindingMatchesNormals(cap, 0.999f));
    EXPECT_EQ(root->transform()->LocalScale(), Vector3(0.5f, 1, 1));
}

TEST_F(RollMeshGeneratorTest, FacesSitOnEveryStepAndOnTheEnd) {
    RollMeshGenerator& g = Make();
    g.GenerateDegreeDelta(2.5f);
    std::vector<float> angles = FaceAngles();
    // Whole steps fall at 0, 1 and 2 degrees, and the last face sits at the exact end angle of 2.5
    // instead of waiting for 3.
    ASSERT_EQ(angles.size(), 4u);
    float expected[] = {0, 1, 2, 2.5f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(angles[i], expected[i], 1e-4f) << i;
    // arc lengths: the first face is the origin, then the trapezoid sums
    EXPECT_EQ(g.CrossSectionFaces()[0].DistanceToOriginAlongRoll(), 0.0f);
    // The inner radius after n turns is n * (0.1 + n). One degree is n = 1 / 360, which gives
    // about 0.000285.
    float r1 = 1.0f * (0.1f + 1.0f / 360.0f) / 360.0f;
    EXPECT_FLOAT_EQ(g.CrossSectionFaces()[1].DistanceToOriginAlongRoll(),
                    RollMeshGenerator::CalculateArcLength(0, r1, 1));
}

TEST_F(RollMeshGeneratorTest, RadiusAndThicknessAfterWholeTurns) {
    struct Case {
        float degree;
        float radius, thickness;
        bool popOut;
    } cases[] = {
        {360, 1.1f, 0.1f, false},  // one turn: R + V
        {720, 4.2f, 0.2f, true},   // two turns: 2R + 4V; the width pops out on this call
    };
    // In the table R is 0.1 and V is 1, so one turn gives 0.1 + 1 = 1.1 and two give 0.2 + 4 =
    // 4.2. The thickness grows by 0.1 a turn.
    for (auto& c : cases) {
        // Both cases use the same root, so its scale is put back before the next generator starts
        // on it.
        root->transform()->SetLocalScale(Vector3(1));
        RollMeshGenerator& g = Make();
        // Grows in 72 or 144 calls rather than one, to show that the result depends on the total
        // angle and not on how it was reached. Sums of 5 are exact in float, so the loop ends on
        // the angle itself.
        for (float done = 0; done < c.degree; done += 5) g.GenerateDegreeDelta(5);
        EXPECT_FLOAT_EQ(g.GeneratedDegree(), c.degree);
        EXPECT_NEAR(g.CurrentInnerRadius(), c.radius, 1e-5f) << c.degree;
        EXPECT_NEAR(g.CurrentThickness(), c.thickness, 1e-6f) << c.degree;
        EXPECT_EQ(g.IsScaleUp(), c.popOut) << c.degree;
        EXPECT_EQ(g.ValidFaceCount(), static_cast<int>(c.degree) + 1);
        // growing end points straight up again after whole turns
        EXPECT_TRUE(engine::Approximately(g.CurrentSectionDirection(), Vector3(0, 1, 0)));
        g.Dispose();
    }
}

TEST_F(RollMeshGeneratorTest, WidthSpringsToOneOnceTheAngleIsReached) {
    RollMeshGenerator& g = Make();
    // One degree short of the 720 at which the width pops out, so the root must still be narrow.
    g.GenerateDegreeDelta(719);
    EXPECT_EQ(root->transform()->LocalScale().x, 0.5f);
    g.GenerateDegreeDelta(1);
    EXPECT_TRUE(g.IsScaleUp());
    // The widening is a tween that needs frames to run, so the scale is read only after it has had
    // time to finish.
    StepSeconds(1.2f);
    EXPECT_NEAR(root->transform()->LocalScale().x, 1.0f, 1e-3f);
    g.GenerateDegreeDelta(1);  // no second tween, no reset to the narrow width
    StepSeconds(0.2f);
    EXPECT_NEAR(root->transform()->LocalScale().x, 1.0f, 1e-3f);
}

TEST_F(RollMeshGeneratorTest, ThicknessIsClamped) {
    struct Case {
        float tMin, tMax, perRound, degree, expected;
    } cases[] = {
        {0.1f, 1, 0.1f, 180, 0.1f},       // 0.05 below the minimum
        {0.1f, 1, 0.1f, 720, 0.2f},       // within the range
        {0.1f, 0.15f, 0.1f, 720, 0.15f},  // 0.2 above the maximum
        {0.1f, 1, 3.6f, 360, 1.0f},       // fast growth stops at the maximum
    };
    for (auto& c : cases) {
        // The setting outlives each generator, so every case writes all three values; otherwise
        // one case's limits would leak into the next.
        setting->minThickness = c.tMin;
        setting->maxThickness = c.tMax;
        setting->thicknessIncreasePerRound = c.perRound;
        RollMeshGenerator& g = Make();
        g.FullRegenerateToDegree(c.degree);
        // Before clamping, the thickness is the number of turns times the growth per round: half a
        // turn at 0.1 gives 0.05, and one turn at 3.6 gives 3.6.
        EXPECT_FLOAT_EQ(g.CurrentThickness(), c.expected) << c.degree << " " << c.tMax;
        g.Dispose();
    }
}

TEST_F(RollMeshGeneratorTest, SmallerRegenerationKeepsFacesButDrawsOnlyValidOnes) {
    RollMeshGenerator& g = Make();
    g.FullRegenerateToDegree(100);
    g.FullRegenerateToDegree(10);
    // The face list never shrinks here: all 101 faces from the first call stay, and the valid
    // count of 11 says how many are current. Code that walks the list must stop at that count. The
    // meshes follow it, with 11 * 2 = 22 outside vertices and 11 * 4 = 44 side vertices.
    EXPECT_EQ(g.CrossSectionFaces().size(), 101u);
    EXPECT_EQ(g.ValidFaceCount(), 11);
    EXPECT_EQ(g.Outside()->Mesh()->VertexCount(), 22);
    EXPECT_EQ(g.Side()->Mesh()->VertexCount(), 44);
    for (const SubMeshGenerator* s :
         {static_cast<const SubMeshGenerator*>(g.Outside()), static_cast<const SubMeshGenerator*>(g.Inside()),
          static_cast<const SubMeshGenerator*>(g.Side()), static_cast<const SubMeshGenerator*>(g.Terminal())})
        EXPECT_TRUE(curlwood::test::WindingMatchesNormals(*s->Mesh(), kRollMinCos));
    EXPECT_FLOAT_EQ(g.CurrentInnerRadius(), 10 * (0.1f + 10.0f / 360.0f) / 360.0f);
}

TEST_F(RollMeshGeneratorTest, RollBeyondOneTurnWindsLikeItsNormals) {
    RollMeshGenerator& g = Make();
    // Two and a half turns, so that layers lie over each other and the last face ends opposite the
    // first.
    g.FullRegenerateToDegree(900);
    for (const SubMeshGenerator* s :
         {static_cast<const SubMeshGenerator*>(g.Outside()), static_cast<const SubMeshGenerator*>(g.Inside()),
          static_cast<const SubMeshGenerator*>(g.Side()), static_cast<const SubMeshGenerator*>(g.Terminal())})
        EXPECT_TRUE(curlwood::test::WindingMatchesNormals(*s->Mesh(), kRollMinCos));
}

TEST_F(RollMeshGeneratorTest, BadAnglesAndStepsGiveAnEmptyRoll) {
    struct Case {
        float step, degree;
        int faces;
        bool logged;
    } cases[] = {
        {1, -0.5f, 1, false},  // between -f and 0: one face at the angle itself
        {1, -1, 0, false},     // at or below -f: no face, no cap
        {0, 10, 0, true},      // a zero step would never end
        {-1, 10, 0, true},     // nor would a negative one
        {1e-9f, 10, 1, true},  // a step so small the loop could not finish: refused, one face at 0
        {1, 1e9f, 1, true},    // an angle so large float steps would stop advancing: likewise
    };
    // With a step of 1 the float angle stops advancing at 16777216, because adding 1 there rounds
    // back to the same value; an end of 1e9 would never be reached. A step of 1e-9 would need ten
    // billion faces to get to 10.
    for (auto& c : cases) {
        engine::LogCapture log;
        setting->meshFragmentDegree = c.step;
        RollMeshGenerator& g = Make();
        g.FullRegenerateToDegree(c.degree);
        EXPECT_EQ(g.ValidFaceCount(), c.faces) << c.step << " " << c.degree;
        // The cap needs just one face, so its four vertices are present exactly when the valid
        // count is not zero.
        EXPECT_EQ(g.Terminal()->Mesh()->VertexCount(), c.faces ? 4 : 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Error) > 0, c.logged);
        g.Dispose();
    }
}

TEST_F(RollMeshGeneratorTest, ThrowOutPutsEverythingOnTheRollLayer) {
    struct Case {
        bool endRoll;
        int layer;
    } cases[] = {{false, 9}, {true, 15}};
    for (auto& c : cases) {
        setting->isEndRoll = c.endRoll;
        // Each case throws a roll of its own, since the Roll component stays on the object it was
        // added to.
        root = engine::GameObject::Create("roll");
        RollMeshGenerator& g = Make();
        g.GenerateDegreeDelta(400);
        Roll* roll = g.GenerateThrowOutRoll();
        ASSERT_NE(roll, nullptr);
        EXPECT_EQ(roll->gameObject(), root);
        // The thrown roll takes over the outer radius, the inner one plus the thickness, as its
        // size.
        EXPECT_FLOAT_EQ(roll->radius, g.CurrentOuterRadius());
        EXPECT_EQ(root->Layer(), c.layer);
        EXPECT_EQ(g.Outside()->RootObject()->Layer(), c.layer);
        EXPECT_EQ(g.Side()->RootObject()->Layer(), c.layer);
        // The inside and the cap stay on layer 0 and get no collider; only the outside and side
        // surfaces take part in collisions.
        EXPECT_EQ(g.Inside()->RootObject()->Layer(), 0);
        EXPECT_EQ(g.Terminal()->RootObject()->Layer(), 0);
        // a heavy body on the root, convex hulls from the outside and side meshes only
        ASSERT_NE(g.RollRigidbody(), nullptr);
        EXPECT_EQ(roll->Rigidbody(), g.RollRigidbody());
        EXPECT_EQ(g.RollRigidbody()->Mass(), 1000.0f);
        for (const SubMeshGenerator* s : {static_cast<const SubMeshGenerator*>(g.Outside()),
                                          static_cast<const SubMeshGenerator*>(g.Side())}) {
            auto* collider = s->RootObject()->GetComponent<engine::MeshCollider>();
            ASSERT_NE(collider, nullptr);
            EXPECT_TRUE(collider->Convex());
            // The collider still reports all the mesh's vertices, although its hull is made from
            // far fewer points; the hull test at the end compares those.
            EXPECT_EQ(collider->Vertices().size(), s->Mesh()->Vertices().size());
        }
        EXPECT_EQ(g.Inside()->RootObject()->GetComponent<engine::MeshCollider>(), nullptr);
        EXPECT_EQ(g.Terminal()->RootObject()->GetComponent<engine::MeshCollider>(), nullptr);

        engine::LogCapture log;
        // A second throw is refused with a null result and an error, and the first Roll component
        // stays in place.
        EXPECT_EQ(g.GenerateThrowOutRoll(), nullptr);
        EXPECT_TRUE(log.Contains("roll已经生成了碰撞体,请勿重复生成", engine::LogLevel::Error));
        EXPECT_EQ(root->GetComponent<Roll>(), roll);  // nothing added the second time
    }
}

TEST_F(RollMeshGeneratorTest, ThrownRollFallsAndLandsOnItsHulls) {
    engine->AddModule<engine::PhysicsWorld>();
    engine::GameObject* floor = engine::GameObject::Create("floor");
    // The box is 1 high and centred at -0.5, so the floor's top lies at y = 0.
    floor->transform()->SetPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<engine::BoxCollider>()->SetSize(Vector3(100, 1, 100));
    root->transform()->SetPosition(Vector3(0, 10, 0));
    RollMeshGenerator& g = Make();
    g.GenerateDegreeDelta(360);  // radius 1.1 and 0.1 thick, half width
    ASSERT_NE(g.GenerateThrowOutRoll(), nullptr);
    // Free fall covers about 44 units in 3 seconds, far more than the 10 the roll starts above the
    // floor. A roll that missed the floor would therefore be well below zero by now.
    StepSeconds(3);
    float y = root->transform()->Position().y;
    EXPECT_LT(y, 9.0f);  // it fell
    EXPECT_GT(y, 0.2f);  // and rests on its hulls, not through the floor
}

TEST_F(RollMeshGeneratorTest, DisposeDestroysTheChildrenAndKeepsTheRoot) {
    RollMeshGenerator& g = Make();
    g.GenerateDegreeDelta(30);
    g.Dispose();
    // A second Dispose must do no harm.
    g.Dispose();
    StepFrames(1);
    EXPECT_EQ(root->transform()->ChildCount(), 0);
    EXPECT_EQ(g.MeshRoot(), root->transform());
    engine::LogCapture log;
    // Once disposed of, the generator has no surfaces left to throw, so the call answers null and
    // logs exactly one error.
    EXPECT_EQ(g.GenerateThrowOutRoll(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(RollMeshGeneratorTest, TerminalTangentIsInWorldSpace) {
    RollMeshGenerator& g = Make();
    // The root is turned so that local and world directions differ; without this, a tangent left
    // in local space would pass as well.
    root->transform()->SetRotation(engine::AngleAxis(90, Vector3(0, 1, 0)));
    g.GenerateDegreeDelta(90);  // local d = -z
    EXPECT_TRUE(engine::Approximately(g.CurrentTermianalFaceTangent(),
                                      root->transform()->Rotation() * Vector3(0, 0, -1)));
}

TEST_F(RollMeshGeneratorTest, ArcLengthIsTheTrapezoid) {
    // The arc length is the mean of the two radii times the angle in radians. Equal radii of 1
    // over a full turn give 2 pi; radii of 0 and 2 over 90 degrees give a mean of 1 and a quarter
    // turn, about 1.571.
    EXPECT_FLOAT_EQ(RollMeshGenerator::CalculateArcLength(1, 1, 360), 6.2831855f);
    EXPECT_FLOAT_EQ(RollMeshGenerator::CalculateArcLength(0, 2, 90), 0.5f * (2 * 6.2831855f * 0.25f));
}

// Tools and geometry tests grow rolls without the framework running.
using RollMeshGeneratorWithoutFramework = curlwood::test::EngineFixture;

TEST_F(RollMeshGeneratorWithoutFramework, GrowsWithoutAnEventPool) {
    // This fixture starts only the engine, so there is no event component and the constructor has
    // to manage without announcing the roll.
    ASSERT_EQ(Framework::Event(), nullptr);
    engine::GameObject* root = engine::GameObject::Create("roll");
    RollMeshGenerator g(root->transform(), std::make_shared<RollGenerateSetting>());
    g.GenerateDegreeDelta(90);
    EXPECT_EQ(g.ValidFaceCount(), 91);
    StepFrames(1);
}

namespace {

/// Furthest reach of `points` along `dir`.
float Support(std::span<const Vector3> points, Vector3 dir) {
    // Starts far below any reach used here, so the first point replaces it. An empty set would
    // return this value, which would fail the lower bound in the test below.
    float best = -1e30f;
    for (Vector3 p : points) best = std::max(best, glm::dot(p, dir));
    return best;
}

TEST_F(RollMeshGeneratorTest, TheThrownRollsHullIsAFewDozenOuterTurnPointsThatReachAsFarAsItsMeshes) {
    // Short of a turn, a little past one, two, and many turns.
    for (float degree : {10.0f, 200.0f, 400.0f, 720.0f, 1500.0f}) {
        SCOPED_TRACE(degree);
        root = engine::GameObject::Create("roll");
        RollMeshGenerator& g = Make();
        g.GenerateDegreeDelta(degree);
        std::vector<Vector3> hull;
        g.CollectHullPoints(hull);
        EXPECT_LE(hull.size(), static_cast<size_t>(2 * RollMeshGenerator::kHullTurnSamples + 4));
        EXPECT_LE(static_cast<int>(hull.size()), engine::MeshCollider::kMaxHullPoints);
        // A step of the outer turn cuts a chord under the arc by at most this much.
        const float step = std::ceil(std::min(degree, 360.0f) / RollMeshGenerator::kHullTurnSamples);
        // Half a step from either end, the chord lies R * (1 - cos(step / 2)) inside the arc. A
        // radius of 1.2 and a step of 10 degrees give about 0.0046. The extra 0.0001 allows for
        // float rounding.
        const float sag = g.CurrentOuterRadius() * (1 - std::cos(step * 0.5f * engine::kDeg2Rad)) + 1e-4f;
        // What the two colliders were built from before: every vertex of both meshes.
        std::vector<Vector3> mesh;
        for (const SubMeshGenerator* s : {static_cast<const SubMeshGenerator*>(g.Outside()),
                                          static_cast<const SubMeshGenerator*>(g.Side())})
            mesh.insert(mesh.end(), s->Mesh()->Vertices().begin(), s->Mesh()->Vertices().end());
        // Compares the two shapes by how far each reaches in 216 directions: 72 around the axis, 5
        // degrees apart, each straight out and tilted to either side. Convex shapes with the same
        // reach in every direction are the same shape, so this compares hulls without building
        // them.
        for (int k = 0; k < 72; ++k) {
            float a = k * 5.0f * engine::kDeg2Rad;
            for (float x : {-0.6f, 0.0f, 0.6f}) {
                Vector3 dir = glm::normalize(Vector3(x, std::cos(a), std::sin(a)));
                float want = Support(mesh, dir), got = Support(hull, dir);
                // The hull may not stick out past the meshes, and it may fall short of them by no
                // more than the chord gap.
                EXPECT_LE(got, want + 1e-4f) << "direction " << k * 5 << " x " << x;
                EXPECT_GE(got, want - sag) << "direction " << k * 5 << " x " << x;
            }
        }
        Roll* roll = g.GenerateThrowOutRoll();
        ASSERT_NE(roll, nullptr);
        auto* collider = g.Outside()->RootObject()->GetComponent<engine::MeshCollider>();
        ASSERT_NE(collider, nullptr);
        // The collider has to use the reduced points from CollectHullPoints, not the mesh's own
        // vertices; matching counts show that none were added or dropped on the way.
        EXPECT_EQ(collider->HullPoints().size(), hull.size());
    }
}

}  // namespace
