// Triangle mesh data: vertices, normals, uvs and the triangles of sub-mesh 0.
// The game rebuilds some meshes every frame, so setters copy into storage
// that only grows (or, for trusted generators, trade buffers with it): once
// warmed up, a rebuild of the same size allocates nothing. Every change
// bumps Version(), which the renderer and mesh colliders compare against
// what they uploaded last.
//
// Growing meshes (the roll, the groove) change a little at a time, so the
// mesh also keeps a change record: which vertices and which indices may
// differ from what a GPU copy taken at some version holds (see ChangesSince).
// Whole-list setters mark the whole list; trusted producers mark exactly the
// stretch they rewrote. The record only ever errs towards more.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Element indices [begin, end) of one list; empty when begin >= end.
struct MeshRange {
    size_t begin = 0, end = 0;
    static constexpr size_t kAll = static_cast<size_t>(-1);
    bool Empty() const { return begin >= end; }
    size_t Size() const { return Empty() ? 0 : end - begin; }
    /// The smallest range covering both (a union of two edits).
    void Add(size_t b, size_t e);
    /// This range cut to [0, count).
    MeshRange ClippedTo(size_t count) const;
    bool operator==(const MeshRange&) const = default;
};

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  ///< half size
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    void Encapsulate(Vector3 p);
    bool Contains(Vector3 p) const;
    /// The axis-aligned box around this box carried by `m` (a local box in
    /// world space, say): tight for translations and scales, larger when `m` rotates.
    Bounds Transformed(const Matrix4x4& m) const;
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
    ///
    /// `keptVertices` and `keptIndices` say how many leading vertices and
    /// indices are exactly those the mesh held when SwapOut lent them (the
    /// generator extended them): only the rest counts as changed. They are
    /// ignored (everything changed) unless the mesh was untouched since that
    /// SwapOut.
    void SwapInTrusted(std::vector<Vector3>& vertices, std::vector<Vector3>& normals,
                       std::vector<Vector2>& uvs, std::vector<int32_t>& triangles, const Bounds& bounds,
                       size_t keptVertices = 0, size_t keptIndices = 0);
    /// The inverse: hands the mesh's contents to the caller (exactly the
    /// lists, trimmed to their counts) and takes the caller's lists as spare
    /// storage, leaving the mesh empty. For a generator that extends what it
    /// uploaded last (check Version() first: a change by anyone else shows).
    void SwapOut(std::vector<Vector3>& vertices, std::vector<Vector3>& normals, std::vector<Vector2>& uvs,
                 std::vector<int32_t>& triangles);
    /// Writable views for in-place edits; call MarkChanged() or
    /// MarkVerticesChanged() afterwards.
    std::span<Vector3> MutableVertices() { return {vertices_.data(), vertexCount_}; }
    std::span<Vector2> MutableUvs() { return {uvs_.data(), uvCount_}; }
    /// Everything may have changed; the bounds are recalculated.
    void MarkChanged();
    /// Vertices [begin, end) were edited in place (positions, normals or
    /// uvs); the bounds grow to take in their positions (never shrink).
    void MarkVerticesChanged(size_t begin, size_t end);

    /// The change record for a copy of this mesh taken at `version` (a
    /// GPU buffer, say): true with the vertex and index ranges that may
    /// differ from the copy (cut to the current counts; elements outside
    /// them are as the copy has them), false when the record does not reach
    /// back that far and everything must be taken again.
    bool ChangesSince(uint64_t version, MeshRange& vertices, MeshRange& indices) const;
    /// A copy took the current contents: the record restarts here. Only
    /// what lies beyond the current counts stays pending (it is not in any
    /// copy yet). Other copies then take everything at their next look.
    void ChangesTaken();

    /// Empties all lists. The storage is kept either way; `keepVertexLayout`
    /// only matters to a GPU backend (it may keep its buffer formats).
    void Clear(bool keepVertexLayout = true);

    /// Local bounds. SetVertices, SetTriangles, the trusted upload and the
    /// Mark* calls keep them; culling relies on that.
    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();

    /// Grows on every change; 0 never occurs. Values come from one counter for
    /// all meshes, so a cache keyed by (address, version) cannot mistake a new
    /// mesh at a freed address for the old one.
    uint64_t Version() const { return version_; }

private:
    template <typename T>
    static void CopyInto(std::vector<T>& dst, size_t& count, std::span<const T> src);

    static uint64_t NextVersion();
    /// A change: a new version, and the record covers `vertices` and `indices`.
    void Changed(MeshRange vertices, MeshRange indices);

    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<int32_t> triangles_;
    size_t vertexCount_ = 0, normalCount_ = 0, uvCount_ = 0, triangleCount_ = 0;
    Bounds bounds_;
    uint64_t version_ = NextVersion();
    /// The change record: what changed after version recordBase_.
    uint64_t recordBase_ = version_;
    MeshRange changedVertices_, changedIndices_;
    /// Changed elements past the counts when the record last restarted.
    MeshRange pendingVertices_, pendingIndices_;
    /// Version right after the last SwapOut, and the counts it lent.
    uint64_t lentVersion_ = 0;
    size_t lentVertices_ = 0, lentIndices_ = 0;
};

}  // namespace engine
