// Rotate: a constant spin in local space.
#include "game/level/Rotate.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace game {

void Rotate::Update() {
    // A still or axis-less spin leaves the rotation untouched, not renormalised.
    if (rotateSpeed == 0 || engine::Dot(rotateAxis, rotateAxis) == 0) return;
    transform()->Rotate(rotateAxis, rotateSpeed * engine::Time::DeltaTime(), engine::Space::Self);
}

}  // namespace game
