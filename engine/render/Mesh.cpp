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

void Bounds::Encapsulate(Vector3 p) {
    Vector3 mn = glm::min(Min(), p), mx = glm::max(Max(), p);
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
}

bool Bounds::Contains(Vector3 p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

template <typename T>
void Mesh::CopyInto(std::vector<T>& dst, size_t& count, std::span<const T> src) {
    // resize() only allocates when growing past what we ever held
    if (dst.size() < src.size()) dst.resize(src.size());
    std::copy(src.begin(), src.end(), dst.begin());
    count = src.size();
}

void Mesh::SetVertices(std::span<const Vector3> v) {
    CopyInto(vertices_, vertexCount_, v);
    version_ = NextVersion();
}

void Mesh::SetNormals(std::span<const Vector3> n) {
    CopyInto(normals_, normalCount_, n);
    version_ = NextVersion();
}

void Mesh::SetUvs(std::span<const Vector2> uv) {
    CopyInto(uvs_, uvCount_, uv);
    version_ = NextVersion();
}

void Mesh::SetTriangles(std::span<const int32_t> t) {
    if (t.size() % 3 != 0) {
        Log::Error("Mesh '{}': {} triangle indices is not a multiple of 3", name_, t.size());
        triangleCount_ = 0;
        version_ = NextVersion();
        return;
    }
    for (int32_t i : t) {
        if (i < 0 || static_cast<size_t>(i) >= vertexCount_) {
            Log::Error("Mesh '{}': triangle index {} is outside the {} vertices", name_, i, vertexCount_);
            triangleCount_ = 0;
            version_ = NextVersion();
            return;
        }
    }
    CopyInto(triangles_, triangleCount_, t);
    RecalculateBounds();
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
                         std::vector<Vector2>& uvs, std::vector<int32_t>& triangles, const Bounds& bounds) {
    vertexCount_ = vertices.size();
    normalCount_ = normals.size();
    uvCount_ = uvs.size();
    triangleCount_ = triangles.size();
    TradeForEmpty(vertices_, vertices);
    TradeForEmpty(normals_, normals);
    TradeForEmpty(uvs_, uvs);
    TradeForEmpty(triangles_, triangles);
    bounds_ = bounds;
    version_ = NextVersion();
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
    vertexCount_ = normalCount_ = uvCount_ = triangleCount_ = 0;
    bounds_ = {};
    version_ = NextVersion();
}

void Mesh::Clear(bool /*keepVertexLayout*/) {
    vertexCount_ = normalCount_ = uvCount_ = triangleCount_ = 0;
    bounds_ = {};
    version_ = NextVersion();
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
    version_ = NextVersion();
}

void Mesh::RecalculateNormals() {
    if (normals_.size() < vertexCount_) normals_.resize(vertexCount_);
    normalCount_ = vertexCount_;
    std::fill(normals_.begin(), normals_.begin() + static_cast<long>(vertexCount_), Vector3(0));
    for (size_t t = 0; t + 2 < triangleCount_; t += 3) {
        int32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // left-handed, clockwise front faces: (b - a) x (c - a) points out of the front
        Vector3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (size_t i = 0; i < vertexCount_; ++i) normals_[i] = Normalized(normals_[i]);
    version_ = NextVersion();
}

}  // namespace engine
