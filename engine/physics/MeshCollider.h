// A collider made from a mesh. Convex: the convex hull of the mesh's
// vertices, usable on moving bodies. Not convex: the exact triangles, for
// static level geometry only (on a body it falls back to the hull, logged).
//
// The mesh is copied when assigned, so the collider never reads a mesh that
// may since have been freed; assign it again to pick up later edits.
//
// A convex hull keeps at most kMaxHullPoints points: every contact test
// scans them all, so a hull of a dense mesh would cost in proportion to its
// vertex count for as long as it lives. A mesh whose hull has more points is
// bounded by the points furthest out along a fixed spread of directions. An
// owner that knows its shape better gives the points to build from itself
// (SetHullPoints), and the mesh's vertices are then not looked at.
#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Mesh;

class MeshCollider : public Collider {
public:
    /// The mesh last assigned (not owned; may be null). Only its data at assignment is used.
    Mesh* SharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(Mesh* mesh);
    bool Convex() const { return convex_; }
    void SetConvex(bool convex);

    /// Most points a convex hull is built with: a hull of n points has at
    /// most 2n - 4 triangles, so this keeps it within 255.
    static constexpr int kMaxHullPoints = 128;
    /// Points the convex hull is built from instead of the mesh's vertices
    /// (copied; empty: the vertices again). More than kMaxHullPoints are bounded.
    void SetHullPoints(std::span<const Vector3> points);
    std::span<const Vector3> HullPoints() const { return hullPoints_; }

    ColliderShape Shape() const override {
        return convex_ ? ColliderShape::ConvexMesh : ColliderShape::TriangleMesh;
    }

    /// The copied geometry the shape is built from.
    std::span<const Vector3> Vertices() const { return vertices_; }
    std::span<const int32_t> Triangles() const { return triangles_; }

private:
    Mesh* sharedMesh_ = nullptr;
    bool convex_ = false;
    std::vector<Vector3> vertices_;
    std::vector<int32_t> triangles_;
    std::vector<Vector3> hullPoints_;
};

}  // namespace engine
