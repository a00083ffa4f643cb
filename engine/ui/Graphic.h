// Base of everything drawn on a canvas: a colour and whether touches hit it.
// Hit-testing uses the object's RectTransform; the renderer reads the rest.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    /// rgba 0..1; fades change the alpha.
    Color color = Color::White();
    /// Whether the pointer hit-test sees this graphic.
    bool raycastTarget = true;
    /// Multiplied into `color` when drawn; buttons tint their graphic with it.
    Color tint = Color::White();

    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = Clamp01(a); }
    /// The colour to draw: `color` x `tint`.
    Color DrawColor() const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }

    /// The object's RectTransform, added when missing.
    RectTransform* GetRectTransform() const;

    /// True when the graphic would take a touch at this canvas point (ignores raycastTarget).
    virtual bool Raycast(Vector2 canvasPoint) const;
    /// True for graphics that only take part in hit-testing.
    virtual bool DrawsNothing() const { return false; }

    void Awake() override;
};

}  // namespace engine
