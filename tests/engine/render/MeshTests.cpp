// The trusted upload that trades a generator's lists with a mesh's storage,
// and handing the storage back for extension.
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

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
