/*
 * Builds ready-to-use meshes for a few basic shapes. Each shape function works out positions,
 * normals and uvs, feeds them to a local Builder, and gets a finished Mesh back from Build. Faces
 * are given as corner indices plus an outward direction, and the Builder settles the winding from
 * that, so the shape code need not care about corner order. Corners where normals or uvs differ
 * are added as separate vertices.
 */
#include "engine/render/Primitives.h"

#include <cmath>
#include <vector>

namespace engine::primitives {

namespace {

struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int32_t> tri;

    // Keeps the three vertex lists parallel and returns the new vertex's index, which the caller
    // needs for its faces.
    int Add(Vector3 p, Vector3 normal, Vector2 t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<int>(v.size()) - 1;
    }
    // Winds the triangle so that (b - a) x (c - a) points along `outward`,
    // which makes it a front face seen from that side. Degenerate ones are dropped.
    void Triangle(int a, int b, int c, Vector3 outward) {
        Vector3 cr = Cross(v[b] - v[a], v[c] - v[a]);
        // The test is on the squared cross product: legs of 0.001 give 1e-12 and stay, legs of
        // 0.0001 give 1e-16 and go.
        if (SqrMagnitude(cr) < 1e-14f) return;
        if (Dot(cr, outward) < 0) std::swap(b, c);
        tri.insert(tri.end(), {a, b, c});
    }
    void Quad(int a, int b, int c, int d, Vector3 outward) {  // a b c d around the edge
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    Mesh Build(const char* name) {
        Mesh m(name);
        // Vertices go in before triangles because SetTriangles checks its indices against the
        // vertex list.
        m.SetVertices(v);
        m.SetNormals(n);
        m.SetUvs(uv);
        m.SetTriangles(tri);
        m.RecalculateBounds();
        return m;
    }
};

}  // namespace

Mesh Box(Vector3 size) {
    Builder b;
    Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {vec3::right, vec3::left, vec3::up, vec3::down, vec3::forward, vec3::back};
    for (Vector3 nrm : normals) {
        // Two axes spanning the face.
        Vector3 u = std::abs(nrm.y) > 0.5f ? vec3::right : vec3::up;
        // With u along one face axis, the cross product gives the other, so du and dw are half
        // edges whatever the face.
        Vector3 w = Cross(nrm, u);
        Vector3 c = nrm * h;
        Vector3 du = u * h, dw = w * h;
        int i0 = b.Add(c - du - dw, nrm, {0, 0});
        int i1 = b.Add(c + du - dw, nrm, {1, 0});
        int i2 = b.Add(c + du + dw, nrm, {1, 1});
        int i3 = b.Add(c - du + dw, nrm, {0, 1});
        b.Quad(i0, i1, i2, i3, nrm);
    }
    return b.Build("Box");
}

Mesh Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float theta = kPi * r / rings;  // 0 at the top
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * s / segments;
            Vector3 nrm{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            // The last column repeats the first position with u = 1, so the texture does not run
            // backwards across the seam.
            b.Add(nrm * radius, nrm,
                  {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings});
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            int a = r * row + s, c = a + row;
            Vector3 mid = Normalized(b.v[a] + b.v[a + 1] + b.v[c] + b.v[c + 1]);
            // At the top pole a and a + 1 coincide, so half of this quad is dropped by Triangle.
            // The default sphere ends up with 24 * 30 = 720 triangles.
            b.Quad(a, a + 1, c + 1, c, mid);
        }
    return b.Build("Sphere");
}

Mesh Cylinder(float radius, float height, int segments) {
    // With two segments, neighbouring side normals would cancel and leave no outward direction for
    // the winding.
    segments = std::max(segments, 3);
    Builder b;
    float hy = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        float phi = 2 * kPi * s / segments;
        Vector3 nrm{std::cos(phi), 0, std::sin(phi)};
        float u = static_cast<float>(s) / segments;
        b.Add(nrm * radius + Vector3(0, -hy, 0), nrm, {u, 0});
        b.Add(nrm * radius + Vector3(0, hy, 0), nrm, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        // Side vertices come in pairs, bottom at 2s and top at 2s + 1, so the next column starts
        // at a + 2.
        int a = s * 2;
        Vector3 out = b.n[a] + b.n[a + 2];
        b.Quad(a, a + 1, a + 3, a + 2, out);
    }
    for (int cap = 0; cap < 2; ++cap) {
        Vector3 nrm = cap ? vec3::up : vec3::down;
        float y = cap ? hy : -hy;
        // Caps get their own vertices, since the rim needs a vertical normal here and a radial one
        // on the side.
        int centre = b.Add({0, y, 0}, nrm, {0.5f, 0.5f});
        int first = static_cast<int>(b.v.size());
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * s / segments;
            b.Add({std::cos(phi) * radius, y, std::sin(phi) * radius}, nrm,
                  {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        for (int s = 0; s < segments; ++s) b.Triangle(centre, first + s, first + s + 1, nrm);
    }
    return b.Build("Cylinder");
}

Mesh Plane(Vector2 size) {
    Builder b;
    // The y of `size` is the extent along z.
    float hx = size.x * 0.5f, hz = size.y * 0.5f;
    int i0 = b.Add({-hx, 0, -hz}, vec3::up, {0, 0});
    int i1 = b.Add({hx, 0, -hz}, vec3::up, {1, 0});
    int i2 = b.Add({hx, 0, hz}, vec3::up, {1, 1});
    int i3 = b.Add({-hx, 0, hz}, vec3::up, {0, 1});
    b.Quad(i0, i1, i2, i3, vec3::up);
    return b.Build("Plane");
}

Mesh Quad(Vector2 size) {
    Builder b;
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    int i0 = b.Add({-hx, -hy, 0}, vec3::back, {0, 0});
    int i1 = b.Add({hx, -hy, 0}, vec3::back, {1, 0});
    int i2 = b.Add({hx, hy, 0}, vec3::back, {1, 1});
    int i3 = b.Add({-hx, hy, 0}, vec3::back, {0, 1});
    // Seen against -z these corners run the wrong way, so Triangle stores them as 0 2 1 and 0 3 2.
    b.Quad(i0, i1, i2, i3, vec3::back);
    return b.Build("Quad");
}

}  // namespace engine::primitives
