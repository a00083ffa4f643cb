// A sphere in its object's local space; scaled by the largest scale axis.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c);
    /// Local-space radius; negative values count as their magnitude.
    float Radius() const { return radius_; }
    void SetRadius(float r);

    ColliderShape Shape() const override { return ColliderShape::Sphere; }

private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

}  // namespace engine
