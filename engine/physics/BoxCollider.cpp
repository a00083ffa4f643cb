/*
 * Stores the box's centre or size and flags the shape for rebuilding.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetCenter(Vector3 c) {
    center_ = c;
    MarkShapeChanged();
}

void BoxCollider::SetSize(Vector3 s) {
    size_ = s;
    MarkShapeChanged();
}

}  // namespace engine
