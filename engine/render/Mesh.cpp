#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

uint64_t Mesh::NextVersion() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

void MeshRange::Add(size_t b, size_t e) {
    if (b >= e) return;
    if (Empty()) {
        begin = b, end = e;
    } else {
        begin = std::min(begin, b);
        end = std::max(end, e);
    }
}

MeshRange MeshRange::ClippedTo(size_t count) const {
    MeshRange r{begin, std::min(end, count)};
    return r.Empty() ? MeshRange{} : r;
}

void Bounds::Encapsulate(Vector3 p) {
    Vector3 mn = glm::min(Min(), p), mx = glm::max(Max(), p);
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
}

bool Bounds::Contains(Vector3 p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Bounds::Transformed(const Matrix4x4& m) const {
    // The centre moves with m; each world half-size adds up the lengths the
    // local half-sizes reach along it.
    Bounds b;
    b.center = Vector3(m * Vector4(center, 1.0f));
    for (int row = 0; row < 3; ++row)
        b.extents[row] = std::abs(m[0][row]) * extents.x + std::abs(m[1][row]) * extents.y +
                         std::abs(m[2][row]) * extents.z;
    return b;
}

template <typename T>
void Mesh::CopyInto(std::vector<T>& dst, size_t& count, std::span<const T> src) {
    // resize() only allocates when growing past what we ever held
    if (dst.size() < src.size()) dst.resize(src.size());
    std::copy(src.begin(), src.end(), dst.begin());
    count = src.size();
}

void Mesh::Changed(MeshRange vertices, MeshRange indices) {
    version_ = NextVersion();
    changedVertices_.Add(vertices.begin, vertices.end);
    changedIndices_.Add(indices.begin, indices.end);
}

namespace {
constexpr MeshRange kAll{0, MeshRange::kAll};
constexpr MeshRange kNone{};
}  // namespace

void Mesh::SetVertices(std::span<const Vector3> v) {
    CopyInto(vertices_, vertexCount_, v);
    // Culling reads the bounds: a vertex list without its box would pop.
    RecalculateBounds();
    Changed(kAll, kNone);
}

void Mesh::SetNormals(std::span<const Vector3> n) {
    CopyInto(normals_, normalCount_, n);
    Changed(kAll, kNone);
}

void Mesh::SetUvs(std::span<const Vector2> uv) {
    CopyInto(uvs_, uvCount_, uv);
    Changed(kAll, kNone);
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    Changed(kAll, kAll);
}

void Mesh::MarkVerticesChanged(size_t begin, size_t end) {
    end = std::min(end, vertexCount_);
    for (size_t i = begin; i < end; ++i) bounds_.Encapsulate(vertices_[i]);
    Changed({begin, end}, kNone);
}

bool Mesh::ChangesSince(uint64_t version, MeshRange& vertices, MeshRange& indices) const {
    if (version < recordBase_ || version > version_) return false;
    // Each part cut on its own: a pending tail past the end must not drag a
    // small edit out to the end of the list.
    vertices = changedVertices_.ClippedTo(vertexCount_);
    MeshRange v = pendingVertices_.ClippedTo(vertexCount_);
    vertices.Add(v.begin, v.end);
    indices = changedIndices_.ClippedTo(triangleCount_);
    MeshRange i = pendingIndices_.ClippedTo(triangleCount_);
    indices.Add(i.begin, i.end);
    return true;
}

namespace {
/// What of `r` lies at or past `count`.
MeshRange Beyond(MeshRange r, size_t count) {
    r.begin = std::max(r.begin, count);
    return r.Empty() ? MeshRange{} : r;
}
}  // namespace

void Mesh::ChangesTaken() {
    recordBase_ = version_;
    // Beyond the counts nothing was taken (a mesh lent out by SwapOut has
    // none): should those elements come back, they must still show.
    MeshRange v = Beyond(changedVertices_, vertexCount_), pv = Beyond(pendingVertices_, vertexCount_);
    v.Add(pv.begin, pv.end);
    MeshRange i = Beyond(changedIndices_, triangleCount_), pi = Beyond(pendingIndices_, triangleCount_);
    i.Add(pi.begin, pi.end);
    pendingVertices_ = v;
    pendingIndices_ = i;
    changedVertices_ = changedIndices_ = {};
}

void Mesh::SetTriangles(std::span<const int32_t> t) {
    if (t.size() % 3 != 0) {
        Log::Error("Mesh '{}': {} triangle indices is not a multiple of 3", name_, t.size());
        triangleCount_ = 0;
        Changed(kNone, kAll);
        return;
    }
    for (int32_t i : t) {
        if (i < 0 || static_cast<size_t>(i) >= vertexCount_) {
            Log::Error("Mesh '{}': triangle index {} is outside the {} vertices", name_, i, vertexCount_);
            triangleCount_ = 0;
            Changed(kNone, kAll);
            return;
        }
    }
    CopyInto(triangles_, triangleCount_, t);
    RecalculateBounds();
    Changed(kNone, kAll);
}

namespace {
template <typename T>
void TradeForEmpty(std::vector<T>& storage, std::vector<T>& given) {
    storage.swap(given);
    // The caller's next build fills `given`; make it as large as the buffer
    // it replaced so that it does not grow on the way (growth is paid once).
    given.clear();
    if (given.capacity() < storage.capacity()) given.reserve(storage.capacity());
}
}  // namespace

void Mesh::SwapInTrusted(std::vector<Vector3>& vertices, std::vector<Vector3>& normals,
                         std::vector<Vector2>& uvs, std::vector<int32_t>& triangles, const Bounds& bounds,
                         size_t keptVertices, size_t keptIndices) {
    // Kept elements only mean something against what SwapOut lent, and only
    // if nobody changed the mesh in between.
    if (lentVersion_ == 0 || version_ != lentVersion_) keptVertices = keptIndices = 0;
    keptVertices = std::min({keptVertices, lentVertices_, vertices.size()});
    keptIndices = std::min({keptIndices, lentIndices_, triangles.size()});
    lentVersion_ = 0;
    vertexCount_ = vertices.size();
    normalCount_ = normals.size();
    uvCount_ = uvs.size();
    triangleCount_ = triangles.size();
    TradeForEmpty(vertices_, vertices);
    TradeForEmpty(normals_, normals);
    TradeForEmpty(uvs_, uvs);
    TradeForEmpty(triangles_, triangles);
    bounds_ = bounds;
    Changed({keptVertices, MeshRange::kAll}, {keptIndices, MeshRange::kAll});
}

void Mesh::SwapOut(std::vector<Vector3>& vertices, std::vector<Vector3>& normals, std::vector<Vector2>& uvs,
                   std::vector<int32_t>& triangles) {
    // Storage may be longer than the contents; shrinking keeps the capacity.
    vertices_.resize(vertexCount_);
    normals_.resize(normalCount_);
    uvs_.resize(uvCount_);
    triangles_.resize(triangleCount_);
    vertices_.swap(vertices);
    normals_.swap(normals);
    uvs_.swap(uvs);
    triangles_.swap(triangles);
    // Lent out, not changed: the record stays as it is (what changed before
    // is still to be taken), and SwapInTrusted may count a prefix as kept.
    // Normals and uvs parallel to the vertices are part of what is lent.
    const bool parallel = normalCount_ == vertexCount_ && uvCount_ == vertexCount_;
    lentVertices_ = parallel ? vertexCount_ : 0;
    lentIndices_ = triangleCount_;
    vertexCount_ = normalCount_ = uvCount_ = triangleCount_ = 0;
    bounds_ = {};
    version_ = NextVersion();
    lentVersion_ = version_;
}

void Mesh::Clear(bool /*keepVertexLayout*/) {
    vertexCount_ = normalCount_ = uvCount_ = triangleCount_ = 0;
    bounds_ = {};
    Changed(kAll, kAll);
}

void Mesh::RecalculateBounds() {
    if (vertexCount_ == 0) {
        bounds_ = {};
    } else {
        Vector3 mn = vertices_[0], mx = vertices_[0];
        for (size_t i = 1; i < vertexCount_; ++i) {
            mn = glm::min(mn, vertices_[i]);
            mx = glm::max(mx, vertices_[i]);
        }
        bounds_ = Bounds::FromMinMax(mn, mx);
    }
    // Bounds are not in any GPU copy: no element changed.
    version_ = NextVersion();
}

}  // namespace engine
