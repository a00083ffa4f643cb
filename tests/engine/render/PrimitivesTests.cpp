#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Every triangle of a closed convex mesh centred on the origin must be a
// front face seen from outside: (b - a) x (c - a) points away from the centre.
void ExpectOutwardClockwise(const Mesh& m, const char* name) {
    auto v = m.Vertices();
    auto t = m.Triangles();
    auto n = m.Normals();
    ASSERT_GT(t.size(), 0u) << name;
    ASSERT_EQ(n.size(), v.size()) << name;
    for (size_t i = 0; i < t.size(); i += 3) {
        Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        Vector3 face = Cross(b - a, c - a);
        Vector3 centroid = (a + b + c) / 3.0f;
        EXPECT_GT(Dot(face, centroid), 0.0f) << name << " triangle " << i / 3;
        EXPECT_GT(Dot(n[t[i]], face), 0.0f) << name << " normal of triangle " << i / 3;
    }
}

TEST(PrimitivesTest, ClosedShapesWindClockwiseFromOutside) {
    ExpectOutwardClockwise(primitives::Box({1, 2, 3}), "box");
    ExpectOutwardClockwise(primitives::Sphere(0.5f, 12, 8), "sphere");
    ExpectOutwardClockwise(primitives::Cylinder(0.5f, 2, 10), "cylinder");
    EXPECT_EQ(primitives::Box().Triangles().size(), 36u);
    Mesh box = primitives::Box({2, 4, 6});
    EXPECT_TRUE(Approximately(box.GetBounds().extents, Vector3(1, 2, 3)));
}

TEST(PrimitivesTest, FlatShapesFaceTheirSide) {
    struct Case {
        Mesh mesh;
        Vector3 facing;
    } cases[] = {
        {primitives::Plane({4, 4}), vec3::up},   // ground seen from above
        {primitives::Quad({1, 1}), vec3::back},  // seen by a camera looking along +z
    };
    for (const Case& c : cases) {
        auto v = c.mesh.Vertices();
        auto t = c.mesh.Triangles();
        ASSERT_EQ(t.size(), 6u);
        for (size_t i = 0; i < t.size(); i += 3)
            EXPECT_GT(Dot(Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]), c.facing), 0.0f)
                << c.mesh.Name();
    }
}

}  // namespace
