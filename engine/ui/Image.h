// A UI image: a sprite (or plain colour) with an optional fill, for progress
// bars (horizontal) and countdown rings (radial 360).
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Radial360 };
    /// Fill origins for FillMethod::Horizontal.
    enum OriginHorizontal { Left = 0, Right = 1 };
    /// Fill origins for FillMethod::Radial360.
    enum Origin360 { Bottom = 0, RightSide = 1, Top = 2, LeftSide = 3 };

    /// Texture asset path; empty draws the plain colour.
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = Left;
    /// Radial fills run clockwise from their origin when true.
    bool fillClockwise = true;

    /// 0..1; only Filled images show less than all of it.
    float FillAmount() const { return fillAmount_; }
    /// Clamped to 0..1; NaN becomes 0.
    void SetFillAmount(float amount);

    /// True when the normalised point of the rect (0..1 each way, bottom-left origin) is drawn.
    bool FillContains(Vector2 uv) const;
    /// Horizontal fill: the drawn part of the rect in normalised coordinates.
    Rect FilledUvRect() const;
    /// Radial fill: start angle and sweep in degrees, measured clockwise from the top
    /// (0 = 12 o'clock, 90 = 3 o'clock); the sweep is negative for counter-clockwise fills.
    void RadialArc(float& startDeg, float& sweepDeg) const;

private:
    float fillAmount_ = 1;
};

}  // namespace engine
