/*
 * Each setter stores its new input before calling MarkShapeChanged, which reaches the world only
 * if the collider has a live or parked record there.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/render/Mesh.h"

namespace engine {

void MeshCollider::SetSharedMesh(Mesh* mesh) {
    sharedMesh_ = mesh;
    // Clearing first means a null mesh leaves no old geometry behind.
    vertices_.clear();
    triangles_.clear();
    if (mesh) {
        vertices_.assign(mesh->Vertices().begin(), mesh->Vertices().end());
        triangles_.assign(mesh->Triangles().begin(), mesh->Triangles().end());
    }
    MarkShapeChanged();
}

void MeshCollider::SetHullPoints(std::span<const Vector3> points) {
    hullPoints_.assign(points.begin(), points.end());
    MarkShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    // Repeating the current value requests no rebuild.
    if (convex_ == convex) return;
    convex_ = convex;
    MarkShapeChanged();
}

}  // namespace engine
