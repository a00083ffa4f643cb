// A collider made from a mesh. Convex: the convex hull of the mesh's
// vertices, usable on moving bodies. Not convex: the exact triangles, for
// static level geometry only (on a body it falls back to the hull, logged).
//
// The mesh is copied when assigned, so the collider never reads a mesh that
// may since have been freed; assign it again to pick up later edits.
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
};

}  // namespace engine
