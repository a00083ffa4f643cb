// Easing curves: pure functions of normalised time. Every curve maps 0 to 0
// and 1 to exactly 1, so a finished tween lands on its end value; the back and
// elastic curves overshoot in between.
#pragma once

namespace tween {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,  ///< the default of every tween unless Tweens::SetDefaultEase says otherwise
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,  ///< overshoot 1.70158
    InOutBack,
    OutElastic,  ///< amplitude 1, period 0.3: overshoots, settles, exactly 1 at t = 1
    OutBounce,
};

/// Eased progress for `t` in [0, 1]; `t` outside is clamped.
float Evaluate(Ease ease, float t);

}  // namespace tween
