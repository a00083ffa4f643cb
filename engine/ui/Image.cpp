/*
 * Works out which part of an image a fill leaves visible, as a horizontal strip or a radial arc,
 * and tests points against that shape.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : Clamp01(amount);
}

Rect Image::FilledUvRect() const {
    if (type != Type::Filled || fillMethod != FillMethod::Horizontal) return {0, 0, 1, 1};
    // The right edge stays fixed: an amount of 0.25 gives x 0.75 and width 0.25.
    if (fillOrigin == Right) return {1 - fillAmount_, 0, fillAmount_, 1};
    return {0, 0, fillAmount_, 1};
}

void Image::RadialArc(float& startDeg, float& sweepDeg) const {
    static constexpr float kOriginAngle[4] = {180, 90, 0, 270};  // bottom, right, top, left
    // An origin outside 0..3 falls back to the top.
    int origin = fillOrigin >= 0 && fillOrigin < 4 ? fillOrigin : Top;
    startDeg = kOriginAngle[origin];
    float amount = type == Type::Filled ? fillAmount_ : 1.0f;
    sweepDeg = 360.0f * amount * (fillClockwise ? 1.0f : -1.0f);
}

bool Image::FillContains(Vector2 uv) const {
    if (uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) return false;
    if (type != Type::Filled) return true;
    if (fillMethod == FillMethod::Horizontal) {
        Rect r = FilledUvRect();
        return uv.x >= r.x && uv.x <= r.x + r.width && r.width > 0;
    }
    if (fillAmount_ <= 0) return false;
    if (fillAmount_ >= 1) return true;
    float start, sweep;
    RadialArc(start, sweep);
    // Clockwise angle from 12 o'clock of the point seen from the centre.
    float dx = uv.x - 0.5f, dy = uv.y - 0.5f;
    // Passing x first makes 0 point up and angles grow clockwise: a point straight right gives 90.
    float angle = std::atan2(dx, dy) * kRad2Deg;
    float rel = fillClockwise ? angle - start : start - angle;
    rel = std::fmod(rel, 360.0f);
    // fmod keeps the sign. From the bottom (180), a point at 90 gives -90, which becomes 270.
    if (rel < 0) rel += 360.0f;
    return rel <= std::abs(sweep);
}

}  // namespace engine
