// An axis-aligned box in its object's local space.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    /// Local-space centre of the box.
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c);
    /// Local-space full size; negative components count as their magnitude.
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 s);

    ColliderShape Shape() const override { return ColliderShape::Box; }

private:
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
