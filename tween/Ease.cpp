/*
 * Turns a tween's progress into an eased fraction with closed formulas, keeping no state between
 * calls. Evaluate() settles both ends first, so the curves only see t strictly between 0 and 1.
 * Back and elastic curves leave the 0 to 1 range on the way, so results must not be taken as
 * clamped.
 */
#include "tween/Ease.h"

#include "engine/core/Math.h"

#include <cmath>

namespace tween {

namespace {
using engine::kPi;
constexpr float kBack = 1.70158f;
constexpr float kElasticPeriod = 0.3f;

// Four parabolas of equal steepness, each shifted and lifted to meet the next; t = 0.5 takes the
// second: 7.5625 * 0.0455² + 0.75 = 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve: a tween that finishes must sit on its end value.
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    // Progress still to go: Out curves are the In curve mirrored, 1 - In(u).
    const float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - u * u;
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1.0f - 2 * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1.0f - 4 * u * u * u;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1.0f - u * u * u * u;
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1.0f - 8 * u * u * u * u;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * kPi));
        case Ease::InBack:
            // Negative until t passes about 0.63; t = 0.5 gives -0.088.
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack:
            return 1.0f + u * u * (-(kBack + 1) * u + kBack);
        case Ease::InOutBack: {
            constexpr float s = kBack * 1.525f;
            if (t < 0.5f) {
                float x = 2 * t;
                return 0.5f * x * x * ((s + 1) * x - s);
            }
            // Runs from -1 to 0, so both halves meet at 0.5.
            float x = 2 * t - 2;
            return 0.5f * (x * x * ((s + 1) * x + s) + 2);
        }
        case Ease::OutElastic: {
            constexpr float s = kElasticPeriod / 4.0f;  // amplitude 1: phase shift of a quarter period
            // The shift makes the sine -1 at t = 0, so the curve starts at 0; near t = 1 it is
            // still about 1.0005, and the early return gives exactly 1.
            return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2 * kPi) / kElasticPeriod) + 1.0f;
        }
        case Ease::OutBounce:
            return OutBounce(t);
    }
    return t;
}

}  // namespace tween
