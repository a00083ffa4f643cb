// Layout of a UI object inside its parent's rectangle: anchors, pivot,
// anchored position and size delta.
//
// Position model: the object's Transform stays the one truth for position.
// Its local position is the pivot's place relative to the parent's pivot, in
// canvas units (reference pixels when the canvas matches its reference
// resolution). AnchoredPosition() is derived from it, SetAnchoredPosition()
// writes it, so tweens that move the Transform (world or local) move the
// rectangle, and layout code that sets anchored positions moves the Transform.
// Anchors, pivot and size delta live here; changing them keeps the anchored
// position, as layout code expects.
//
// Canvas space is the root canvas object's local space: origin at the bottom
// left of the screen, +x right, +y up, one unit per reference pixel.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;

/// Axis-aligned rectangle; (x, y) is the bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Inclusive of the lower edges, exclusive of the upper ones (touching rects share no point).
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

class RectTransform : public Component {
public:
    /// The object's RectTransform, added (with default layout) when it has none.
    static RectTransform* Of(GameObject* go);

    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    /// Canvas units added to the anchors' span: the size itself when both anchors coincide.
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
    /// Shorthand for a fixed-size rect: sizeDelta along axes whose anchors coincide.
    void SetSize(Vector2 size);

    /// Pivot relative to the anchor reference point, canvas units.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);

    /// The rect in this object's local space (pivot at the origin).
    Rect LocalRect() const;
    /// The parent's local rect, or an empty rect at the origin when the parent has none.
    Rect ParentRect() const;

    /// Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    /// Corners in canvas space (see above), same order; false when there is no canvas.
    bool GetCanvasCorners(Vector2 out[4]) const;
    /// Bounding box in canvas units; empty when there is no canvas.
    Rect CanvasRect() const;
    /// Bounding box in screen pixels (bottom-left origin); empty when there is no canvas.
    Rect ScreenRect() const;
    /// True when the canvas point lies inside the (possibly rotated or scaled) rect.
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;

    /// The outermost canvas above (or on) this object: the one that sets canvas space.
    Canvas* RootCanvas() const;

    // World position, for code that moves UI like any object (tweens).
    Vector3 Position() const;
    void SetPosition(Vector3 p);

private:
    Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
