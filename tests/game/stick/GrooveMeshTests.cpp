/*
 * Checks a groove stretch, a strip of two quads: an upright wall (vertices 0 to 3) at the start of
 * the stretch and a floor (4 to 7) running from there to its end. Each test builds one under a
 * parent object, resizes it through the position and depth setters, and reads the vertices, UVs,
 * bounds and changed ranges back from the engine mesh. Call order matters: a new start depth moves
 * the floor's start edge at once, but the wall's top edge only at the next resize.
 */
#include "game/stick/GrooveMesh.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using engine::Vector3;
using game::GrooveMesh;

namespace {

class GrooveMeshTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        parent = engine::GameObject::Create("groove parent");
    }
    void TearDown() override {
        // Released before the base teardown, because the groove's object hangs under parent, which
        // belongs to the fixture's world.
        groove.reset();
        EngineFixture::TearDown();
    }
    // Replaces the groove held so far, so a reference from an earlier call is dead after the next
    // one.
    GrooveMesh& Make(float depth = 2, float width = 1.8f) {
        groove = std::make_unique<GrooveMesh>(parent->transform(), depth, width, nullptr);
        return *groove;
    }
    engine::GameObject* parent = nullptr;
    std::unique_ptr<GrooveMesh> groove;
};

}  // namespace

TEST_F(GrooveMeshTest, StartsAsEightVerticesAtTheOrigin) {
    // With the parent scaled by 2, a world scale of 1 shows that the groove's local scale makes up
    // for it.
    parent->transform()->SetLocalScale(Vector3(2));
    GrooveMesh& g = Make();
    const engine::Mesh& m = *g.Mesh();
    EXPECT_EQ(m.Name(), "groove");
    EXPECT_EQ(g.GrooveObject()->Name(), "groove mesh");
    EXPECT_EQ(g.GrooveObject()->transform()->Parent(), parent->transform());
    // parented keeping its world scale
    EXPECT_TRUE(engine::Approximately(g.GrooveObject()->transform()->LossyScale(), Vector3(1)));
    ASSERT_EQ(m.VertexCount(), 8);
    for (Vector3 v : m.Vertices()) EXPECT_EQ(v, Vector3(0));
    EXPECT_EQ(std::vector<int32_t>(m.Triangles().begin(), m.Triangles().end()),
              (std::vector<int32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.Normals()[i], i < 4 ? Vector3(0, 0, -1) : Vector3(0, 1, 0));
    EXPECT_TRUE(g.Visible());
    EXPECT_EQ(g.GrooveObject()->GetComponent<engine::MeshFilter>()->mesh(), g.Mesh().get());
    g.SetVisible(false);
    EXPECT_FALSE(g.GrooveObject()->GetComponent<engine::MeshRenderer>()->Enabled());
}

TEST_F(GrooveMeshTest, FreshLidSpansWallAndFlatFloor) {
    GrooveMesh& g = Make(2, 1.8f);
    g.SetMeshVertexPosition(0, 10);
    const engine::Mesh& m = *g.Mesh();
    // x is half the width, 1.8 / 2 = 0.9, to each side. The wall climbs from -depth to 0 at the
    // start, and the floor runs at height 0 to z 10 because both depths are still 0.
    Vector3 expected[] = {{-0.9f, -2, 0}, {-0.9f, 0, 0},  {0.9f, 0, 0},  {0.9f, -2, 0},
                          {-0.9f, 0, 0},  {-0.9f, 0, 10}, {0.9f, 0, 10}, {0.9f, 0, 0}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.Vertices()[i], expected[i]) << i;
    // u spans 0 to 1 across the width. v is the local z on the floor and runs on down the wall, so
    // the wall's bottom gets 0 - 2 = -2.
    engine::Vector2 uvs[] = {{0, -2}, {0, 0}, {1, 0}, {1, -2}, {0, 0}, {0, 10}, {1, 10}, {1, 0}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.Uvs()[i], uvs[i]) << i;
    EXPECT_TRUE(engine::Approximately(m.GetBounds().Max(), Vector3(0.9f, 0, 10)));
    EXPECT_TRUE(engine::Approximately(m.GetBounds().Min(), Vector3(-0.9f, -2, 0)));
}

TEST_F(GrooveMeshTest, DepthsMoveTheFloorAndTheWallFollowsOnTheNextResize) {
    GrooveMesh& g = Make(2, 1);
    g.SetMeshVertexPosition(3, 3);
    g.SetMeshVertexStartDepth(0.5f);
    auto v = g.Mesh()->Vertices();
    EXPECT_EQ(v[4].y, -0.5f);
    EXPECT_EQ(v[7].y, -0.5f);
    EXPECT_EQ(v[1].y, 0.0f);  // the wall's top edge waits for the next resize
    g.SetMeshVertexEndPosition(7);
    g.SetMeshVertexEndDepth(0.8f);
    v = g.Mesh()->Vertices();
    for (int i : {1, 2, 4, 7}) EXPECT_EQ(v[i].y, -0.5f) << i;
    for (int i : {5, 6}) {
        EXPECT_EQ(v[i].y, -0.8f) << i;
        EXPECT_EQ(v[i].z, 7.0f) << i;
    }
    EXPECT_EQ(g.StartLocalPositionZ(), 3.0f);
    EXPECT_EQ(g.EndLocalPositionZ(), 7.0f);
    EXPECT_EQ(g.Mesh()->Uvs()[1], engine::Vector2(0, 2.5f));  // s - sd
    // winding: wall faces -z, floor faces up (it slopes a little)
    auto t = g.Mesh()->Triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        // Only the sign is compared, as a sloping floor is not square to its stored normal. Floor
        // triangle 4, 5, 6 has edges (0, -0.3, 4) and (1, -0.3, 4), whose cross product (0, 4,
        // 0.3) still points up.
        Vector3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        EXPECT_GT(glm::dot(n, g.Mesh()->Normals()[t[i]]), 0.0f) << i / 3;
    }
}

TEST_F(GrooveMeshTest, SecondDisposeDoesNothing) {
    GrooveMesh& g = Make();
    // Taken before the dispose, so that the end of the object can be seen afterwards.
    engine::Ref<engine::GameObject> obj = g.GrooveObject();
    g.Dispose();
    EXPECT_EQ(g.Mesh(), nullptr);
    EXPECT_FALSE(g.Visible());
    g.Dispose();
    g.SetMeshVertexPosition(1, 2);  // a disposed stretch is not resized
    g.SetMeshVertexEndDepth(1);
    StepFrames(1);
    EXPECT_FALSE(obj);
    EXPECT_EQ(parent->transform()->ChildCount(), 0);
}

// What each resize hands the renderer: only the corners that moved, and
// bounds that keep up with them (culling reads them).
TEST_F(GrooveMeshTest, ResizesMarkOnlyTheCornersThatMoved) {
    GrooveMesh& g = Make(2, 1.8f);
    g.SetMeshVertexStartDepth(0.5f);
    g.SetMeshVertexPosition(0, 10);  // the wall's top follows the floor down
    // The expected range is half open: {5, 7} means vertices 5 and 6, the floor's end edge. It is
    // one unbroken span, so moving 0 to 4 and 7 marks 5 and 6 too, giving {0, 8}.
    struct Case {
        const char* name;
        void (*resize)(GrooveMesh&);
        engine::MeshRange vertices;
    };
    const Case cases[] = {
        {"the pared end moves on", [](GrooveMesh& m) { m.SetMeshVertexEndPosition(11); }, {5, 7}},
        {"the end sinks", [](GrooveMesh& m) { m.SetMeshVertexEndDepth(0.5f); }, {5, 7}},
        {"the lid's start moves: wall and the floor's start edge",
         [](GrooveMesh& m) { m.SetMeshVertexStartPosition(2); },
         {0, 8}},
        {"the same stretch again", [](GrooveMesh& m) { m.SetMeshVertexPosition(2, 11); }, {}},
    };
    engine::Mesh& m = *g.Mesh();
    // The cases share one mesh and build on each other; the last repeats the start 2 and end 11
    // that the earlier ones left, so nothing may be marked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t copy = m.Version();
        // Called before the resize, so that the range read below holds this case's changes and not
        // those of the case before.
        m.ChangesTaken();
        c.resize(g);
        engine::MeshRange v, i;
        ASSERT_TRUE(m.ChangesSince(copy, v, i));
        EXPECT_EQ(v, c.vertices) << v.begin << ".." << v.end;
        EXPECT_TRUE(i.Empty());
    }
    EXPECT_EQ(m.GetBounds().Min(), Vector3(-0.9f, -2, 2));
    EXPECT_EQ(m.GetBounds().Max(), Vector3(0.9f, -0.5f, 11)) << "the whole floor sunk to 0.5";
}
