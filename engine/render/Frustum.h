// The volume a view-projection matrix sees, as six planes, for culling
// whole objects by their world boxes before they are drawn.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

class Frustum {
public:
    /// Everything: no box is outside.
    Frustum() = default;
    /// The volume that `viewProj` maps into the clip cube (-w..w on all three
    /// axes, as the renderer's perspective and orthographic matrices do).
    static Frustum FromViewProjection(const Matrix4x4& viewProj);

    /// False only when the box lies wholly on the outer side of one plane.
    /// Conservative: a box off a corner of the volume may still pass (it
    /// is drawn and clipped), but a box that reaches inside always passes,
    /// so nothing pops at the edges of the view. NaN boxes pass.
    bool Intersects(const Bounds& worldBox) const;

private:
    /// a x + b y + c z + d >= 0 inside; not normalised (only signs matter).
    Vector4 planes_[6] = {};
};

}  // namespace engine
