// The animator ids the shovel model is driven by. One id names both the
// digging bool parameter and the tag of the digging state.
#pragma once

#include "engine/anim/Animator.h"

namespace game {

struct AnimatorPropertyID {
    static inline const int Digging = engine::Animator::StringToHash("Digging");
};

}  // namespace game
