// The trusted upload that trades a generator's lists with a mesh's storage,
// handing the storage back for extension, the change record a GPU copy is
// brought up to date from, and the bounds culling reads.
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;

namespace {

struct Lists {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<int32_t> triangles;
    void Quad(float z) {
        int32_t base = static_cast<int32_t>(vertices.size());
        for (Vector3 v : {Vector3(0, 0, z), Vector3(0, 1, z), Vector3(1, 1, z), Vector3(1, 0, z)}) {
            vertices.push_back(v);
            normals.push_back(Vector3(0, 0, -1));
            uvs.push_back(Vector2(v.x, v.y));
        }
        for (int32_t i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
    }
    void SwapInto(Mesh& m) {
        Bounds b;
        if (!vertices.empty()) {
            Vector3 mn = vertices[0], mx = vertices[0];
            for (Vector3 v : vertices) mn = glm::min(mn, v), mx = glm::max(mx, v);
            b = Bounds::FromMinMax(mn, mx);
        }
        m.SwapInTrusted(vertices, normals, uvs, triangles, b);
    }
};

}  // namespace

TEST(MeshTest, SwappedInListsBecomeTheMeshAndTheCallerGetsEmptyRoom) {
    Mesh m("roll");
    Lists l;
    l.Quad(0);
    l.Quad(2);
    uint64_t before = m.Version();
    l.SwapInto(m);
    EXPECT_GT(m.Version(), before);
    ASSERT_EQ(m.VertexCount(), 8);
    EXPECT_EQ(m.Triangles().size(), 12u);
    EXPECT_EQ(m.Vertices()[5], Vector3(0, 1, 2));
    EXPECT_EQ(m.Uvs()[6], Vector2(1, 1));
    EXPECT_EQ(m.GetBounds().Max(), Vector3(1, 1, 2));
    // Empty, but as roomy as what was given, so refilling does not allocate.
    EXPECT_TRUE(l.vertices.empty() && l.normals.empty() && l.uvs.empty() && l.triangles.empty());
    EXPECT_GE(l.vertices.capacity(), 8u);
    EXPECT_GE(l.triangles.capacity(), 12u);
    // The checked setters still work on storage that was swapped in.
    std::vector<int32_t> bad{0, 1, 99};
    m.SetTriangles(bad);
    EXPECT_TRUE(m.Triangles().empty());
}

TEST(MeshTest, SwapOutHandsBackExactlyTheContentsAndEmptiesTheMesh) {
    Mesh m;
    Lists l;
    l.Quad(0);
    l.Quad(1);
    l.Quad(2);
    l.SwapInto(m);
    // A smaller copy through the checked setters leaves longer storage behind.
    Lists small;
    small.Quad(5);
    m.Clear();
    m.SetVertices(small.vertices);
    m.SetTriangles(small.triangles);
    m.SetNormals(small.normals);
    m.SetUvs(small.uvs);
    uint64_t before = m.Version();
    Lists back;
    m.SwapOut(back.vertices, back.normals, back.uvs, back.triangles);
    EXPECT_GT(m.Version(), before);
    EXPECT_EQ(m.VertexCount(), 0);
    EXPECT_TRUE(m.Triangles().empty());
    EXPECT_EQ(back.vertices, small.vertices);
    EXPECT_EQ(back.triangles, small.triangles);
    EXPECT_EQ(back.uvs, small.uvs);
    // Extended and swapped in again.
    back.Quad(6);
    back.SwapInto(m);
    EXPECT_EQ(m.VertexCount(), 8);
    EXPECT_EQ(m.Triangles()[11], 7);
}

namespace {

// A mesh of `quads` quads along z, handed in through the trusted path.
void FillQuads(Mesh& m, int quads) {
    Lists l;
    for (int q = 0; q < quads; ++q) l.Quad(static_cast<float>(q));
    l.SwapInto(m);
}

// Lends the mesh out and hands it back with `keepQuads` kept and grown (or
// cut) to `quads`, the way a roll generator resumes.
void ResumeTo(Mesh& m, int keepQuads, int quads) {
    Lists l;
    m.SwapOut(l.vertices, l.normals, l.uvs, l.triangles);
    l.vertices.resize(4 * keepQuads), l.normals.resize(4 * keepQuads), l.uvs.resize(4 * keepQuads);
    l.triangles.resize(6 * keepQuads);
    for (int q = keepQuads; q < quads; ++q) l.Quad(static_cast<float>(q));
    Bounds b = Bounds::FromMinMax({0, 0, 0}, {1, 1, static_cast<float>(quads)});
    m.SwapInTrusted(l.vertices, l.normals, l.uvs, l.triangles, b, 4 * keepQuads, 6 * keepQuads);
}

}  // namespace

// A copy (think GPU buffer) is taken of a 4-quad mesh (16 vertices, 24
// indices); then the edits of each case; then the copy asks what changed.
TEST(MeshTest, ChangeRecordNamesWhatDiffersFromACopy) {
    struct Case {
        const char* name;
        std::function<void(Mesh&)> edits;
        bool known;  ///< false: the record cannot say, take everything
        MeshRange vertices, indices;
    };
    const Case cases[] = {
        {"nothing changed", [](Mesh&) {}, true, {}, {}},
        {"in-place edit of two vertices", [](Mesh& m) { m.MarkVerticesChanged(5, 7); }, true, {5, 7}, {}},
        {"two edits upload their union",
         [](Mesh& m) {
             m.MarkVerticesChanged(2, 3);
             m.MarkVerticesChanged(9, 11);
         },
         true,
         {2, 11},
         {}},
        {"an edit past the end is cut", [](Mesh& m) { m.MarkVerticesChanged(14, 40); }, true, {14, 16}, {}},
        {"vertices set: all vertices, no indices",
         [](Mesh& m) { m.SetVertices(std::vector<Vector3>(16, Vector3(1))); },
         true,
         {0, 16},
         {}},
        {"triangles set: all indices",
         [](Mesh& m) { m.SetTriangles(std::vector<int32_t>(24, 0)); },
         true,
         {},
         {0, 24}},
        {"growth by a resume: the last quad and the new ones",
         [](Mesh& m) { ResumeTo(m, 3, 6); },
         true,
         {12, 24},
         {18, 36}},
        {"a shrink by a resume changes nothing that is left",
         [](Mesh& m) { ResumeTo(m, 2, 2); },
         true,
         {},
         {}},
        {"a resume after someone touched the lent mesh keeps nothing",
         [](Mesh& m) {
             Lists l;
             m.SwapOut(l.vertices, l.normals, l.uvs, l.triangles);
             m.RecalculateBounds();
             l.SwapInto(m);  // the lists could be anything now
             ResumeTo(m, 4, 4);
         },
         true,
         {0, 16},
         {0, 24}},
        {"a kept count larger than what was lent is cut to it",
         [](Mesh& m) {
             Lists l;
             m.SwapOut(l.vertices, l.normals, l.uvs, l.triangles);
             l.Quad(4);
             m.SwapInTrusted(l.vertices, l.normals, l.uvs, l.triangles, {}, 100, 100);
         },
         true,
         {16, 20},
         {24, 30}},
        {"cleared and refilled: everything", [](Mesh& m) { FillQuads(m, 4); }, true, {0, 16}, {0, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m;
        FillQuads(m, 4);
        const uint64_t copy = m.Version();
        m.ChangesTaken();
        c.edits(m);
        MeshRange v{99, 100}, i{99, 100};
        ASSERT_EQ(m.ChangesSince(copy, v, i), c.known);
        EXPECT_EQ(v, c.vertices) << v.begin << ".." << v.end;
        EXPECT_EQ(i, c.indices) << i.begin << ".." << i.end;
    }
}

TEST(MeshTest, ChangeRecordRestartsWhenTakenAndKeepsWhatLiesPastTheEnd) {
    Mesh m;
    MeshRange v, i;
    EXPECT_FALSE(m.ChangesSince(m.Version() - 1, v, i)) << "older than the mesh: take everything";
    FillQuads(m, 4);
    const uint64_t first = m.Version();
    m.ChangesTaken();
    m.MarkVerticesChanged(1, 2);
    const uint64_t second = m.Version();
    m.ChangesTaken();
    m.MarkVerticesChanged(3, 4);
    ASSERT_TRUE(m.ChangesSince(second, v, i));
    EXPECT_EQ(v, (MeshRange{3, 4})) << "the taken edit is gone from the record";
    EXPECT_FALSE(m.ChangesSince(first, v, i)) << "a copy older than the restart takes everything";

    // The last quad changes, then the mesh is lent out and a copy takes the
    // empty mesh: the changed quad was in no copy, so when a resume brings it
    // back it must still show.
    m.ChangesTaken();
    m.MarkVerticesChanged(12, 16);
    Lists l;
    m.SwapOut(l.vertices, l.normals, l.uvs, l.triangles);
    const uint64_t lent = m.Version();
    m.ChangesTaken();
    Bounds b = Bounds::FromMinMax({0, 0, 0}, {1, 1, 3});
    m.SwapInTrusted(l.vertices, l.normals, l.uvs, l.triangles, b, 16, 24);
    ASSERT_TRUE(m.ChangesSince(lent, v, i));
    EXPECT_EQ(v, (MeshRange{12, 16}));
    EXPECT_TRUE(i.Empty());
}

TEST(MeshTest, BoundsFollowVerticesAndInPlaceEdits) {
    Mesh m;
    m.SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 2, 3}});
    EXPECT_EQ(m.GetBounds().Max(), Vector3(1, 2, 3)) << "no triangles needed for the box";
    m.MutableVertices()[1] = Vector3(-4, 0, 0);
    m.MarkVerticesChanged(1, 2);
    EXPECT_EQ(m.GetBounds().Min(), Vector3(-4, 0, 0)) << "an edit grows the box";
    EXPECT_EQ(m.GetBounds().Max(), Vector3(1, 2, 3)) << "and never shrinks it";
    m.MarkChanged();
    EXPECT_EQ(m.GetBounds().Max(), Vector3(0, 0, 0)) << "a whole change recomputes it";

    // Carried into the world: moved, scaled, turned a quarter about y.
    Bounds local = Bounds::FromMinMax({-1, -2, -3}, {1, 2, 3});
    Matrix4x4 model = glm::translate(Matrix4x4(1), Vector3(10, 0, 0)) * glm::mat4_cast(Euler(0, 90, 0)) *
                      glm::scale(Matrix4x4(1), Vector3(2, 1, 1));
    Bounds world = local.Transformed(model);
    EXPECT_NEAR(world.center.x, 10, 1e-5f);
    EXPECT_NEAR(world.extents.x, 3, 1e-5f);
    EXPECT_NEAR(world.extents.y, 2, 1e-5f);
    EXPECT_NEAR(world.extents.z, 2, 1e-5f);
}
