#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum Frustum::FromViewProjection(const Matrix4x4& m) {
    // A clip-space point is inside when -w <= x, y, z <= w; with the rows of
    // m that reads row3 +- row_i >= 0 for a world point.
    auto row = [&m](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum f;
    const Vector4 w = row(3);
    for (int i = 0; i < 3; ++i) {
        f.planes_[2 * i] = w + row(i);
        f.planes_[2 * i + 1] = w - row(i);
    }
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const Vector4& p : planes_) {
        const Vector3 n(p);
        // The box's farthest reach along the plane normal from its centre.
        float reach = std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y + std::abs(n.z) * b.extents.z;
        if (Dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
}

}  // namespace engine
