// The game's screen inside a window or page of any shape: the largest
// rectangle of the game's aspect ratio that fits, centred, with bars above
// and below on a taller screen and left and right on a wider one. Never
// stretched. Plain maths, shared by every platform back-end.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Letterbox {
    /// The game's shape: a 9:16 portrait phone screen.
    static constexpr float kPortraitAspect = 9.0f / 16.0f;

    /// The box's corner and size, in the outer area's units and origin.
    float x = 0, y = 0, width = 0, height = 0;

    /// The box of `aspect` (width / height) in an outer area of that size;
    /// an empty box when the area or the aspect is empty or not finite.
    static Letterbox Fit(float outerWidth, float outerHeight, float aspect = kPortraitAspect);

    /// `point` of the outer area relative to the box's corner, clamped into
    /// the box: a finger on a bar acts on the nearest edge of the game.
    Vector2 ToBox(Vector2 point) const;
};

}  // namespace engine
