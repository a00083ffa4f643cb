/*
 * Stores a sphere's centre and radius unchecked, marking the shape changed on each set.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetCenter(Vector3 c) {
    center_ = c;
    MarkShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    MarkShapeChanged();
}

}  // namespace engine
