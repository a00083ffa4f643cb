// Triangle mesh data: vertices, normals, uvs and the triangles of sub-mesh 0.
// The game rebuilds some meshes every frame, so setters copy into storage
// that only grows (or, for trusted generators, trade buffers with it): once
// warmed up, a rebuild of the same size allocates nothing. Every change
// bumps Version(), which the renderer and mesh colliders compare against
// what they uploaded last.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  ///< half size
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    void Encapsulate(Vector3 p);
    bool Contains(Vector3 p) const;
    /// The box from its corners, computed the way RecalculateBounds does.
    static Bounds FromMinMax(Vector3 mn, Vector3 mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
};

class Mesh {
public:
    explicit Mesh(std::string name = "") : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

    std::span<const Vector3> Vertices() const { return {vertices_.data(), vertexCount_}; }
    std::span<const Vector3> Normals() const { return {normals_.data(), normalCount_}; }
    std::span<const Vector2> Uvs() const { return {uvs_.data(), uvCount_}; }
    std::span<const int32_t> Triangles() const { return {triangles_.data(), triangleCount_}; }
    int VertexCount() const { return static_cast<int>(vertexCount_); }

    void SetVertices(std::span<const Vector3> v);
    void SetNormals(std::span<const Vector3> n);
    void SetUvs(std::span<const Vector2> uv);
    /// Triangles of sub-mesh 0, three indices each. Indices outside the vertex
    /// list are refused (logged) and the triangles are left empty.
    void SetTriangles(std::span<const int32_t> t);
    /// Trusted whole-mesh upload for generators that build the lists
    /// themselves: the lists trade places with the mesh's storage instead of
    /// being copied, and nothing is checked. The caller vouches that normals
    /// and uvs are parallel to the vertices, the triangles are whole and in
    /// range, and `bounds` is what RecalculateBounds would give. The caller
    /// gets back empty lists at least as large as the ones it gave, so two
    /// grow-only buffers take turns and a later build of the same size
    /// allocates nothing.
    void SwapInTrusted(std::vector<Vector3>& vertices, std::vector<Vector3>& normals,
                       std::vector<Vector2>& uvs, std::vector<int32_t>& triangles, const Bounds& bounds);
    /// The inverse: hands the mesh's contents to the caller (exactly the
    /// lists, trimmed to their counts) and takes the caller's lists as spare
    /// storage, leaving the mesh empty. For a generator that extends what it
    /// uploaded last (check Version() first: a change by anyone else shows).
    void SwapOut(std::vector<Vector3>& vertices, std::vector<Vector3>& normals, std::vector<Vector2>& uvs,
                 std::vector<int32_t>& triangles);
    /// Writable views for in-place edits; call MarkChanged() afterwards.
    std::span<Vector3> MutableVertices() { return {vertices_.data(), vertexCount_}; }
    std::span<Vector2> MutableUvs() { return {uvs_.data(), uvCount_}; }
    void MarkChanged() { version_ = NextVersion(); }

    /// Empties all lists. The storage is kept either way; `keepVertexLayout`
    /// only matters to a GPU backend (it may keep its buffer formats).
    void Clear(bool keepVertexLayout = true);

    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();

    /// Grows on every change; 0 never occurs. Values come from one counter for
    /// all meshes, so a cache keyed by (address, version) cannot mistake a new
    /// mesh at a freed address for the old one.
    uint64_t Version() const { return version_; }

private:
    template <typename T>
    static void CopyInto(std::vector<T>& dst, size_t& count, std::span<const T> src);

    static uint64_t NextVersion();

    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<int32_t> triangles_;
    size_t vertexCount_ = 0, normalCount_ = 0, uvCount_ = 0, triangleCount_ = 0;
    Bounds bounds_;
    uint64_t version_ = NextVersion();
};

}  // namespace engine
