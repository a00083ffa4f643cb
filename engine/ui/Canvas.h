// A UI root: the behaviour on the root object of a form (or any UI tree)
// that turns screen pixels into canvas units and orders the trees.
//
// Scaling: canvas units are reference pixels of a 1080x1920 portrait layout.
// The default match is by width: the canvas is always 1080 units wide and as
// tall as the screen's aspect gives (1920 at 9:16, more on taller phones), so
// nothing is cut at the sides of a portrait phone. Match by height keeps 1920
// units of height instead. The canvas root's RectTransform is kept at
// anchors (0,0), pivot (0,0) and size = canvas size, so canvas space starts at
// the bottom-left screen corner.
//
// Stacking: a higher sorting order draws on top and takes touches first;
// equal orders stack in the order the canvases were enabled (later on top).
// The plane distance is the canvas's distance in front of the UI camera; the
// form manager spreads the open forms over the camera's depth with
// AssignPlaneDistances.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
enum class ScreenMatchMode { MatchWidth, MatchHeight };

inline constexpr Vector2 kReferenceResolution{1080, 1920};

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceCamera;
    /// The camera that renders this canvas (the form manager's UI camera); weak.
    Ref<Component> worldCamera;
    Vector2 referenceResolution = kReferenceResolution;
    ScreenMatchMode matchMode = ScreenMatchMode::MatchWidth;

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    /// World units in front of the UI camera.
    float PlaneDistance() const { return planeDistance_; }
    void SetPlaneDistance(float d) { planeDistance_ = d; }

    /// Screen pixels per canvas unit.
    float ScaleFactor() const;
    /// Canvas size in canvas units for the current screen.
    Vector2 CanvasSize() const;
    Vector2 ScreenToCanvas(Vector2 screenPixels) const { return screenPixels / ScaleFactor(); }
    Vector2 CanvasToScreen(Vector2 canvasUnits) const { return canvasUnits * ScaleFactor(); }
    /// Viewport point (0..1, bottom-left origin) to canvas units of this canvas.
    Vector2 ViewportToCanvas(Vector2 viewport) const { return viewport * CanvasSize(); }

    /// The root object's RectTransform (added on first use).
    RectTransform* GetRectTransform();
    /// True when no ancestor has a canvas. Only such a canvas orders and scales its
    /// tree; nested ones are part of their root's tree. Plain objects above (form
    /// groups) do not matter.
    bool IsRootCanvas() const;
    /// Brings the root rect (and anchored children) in line with the screen size; cheap when unchanged.
    void RefreshLayout();

    Canvas();
    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { RefreshLayout(); }

    /// Order of enabling among canvases; breaks sorting-order ties (higher on top).
    uint64_t StackSerial() const { return stackSerial_; }

    // Screen size in pixels, set by the window layer; 1080x1920 until then.
    static void SetScreenSize(Vector2 pixels);
    static Vector2 ScreenSize();
    /// A phone's notch and rounded corners, in screen pixels from the lower-left
    /// and upper-right edges: root canvases lay their children out inside
    /// them, while canvas units keep their origin at the screen's corner (what
    /// the 3D view under them shows stays where it was). None by default.
    static void SetSafeInsets(Vector2 lowerLeft, Vector2 upperRight);

    /// Viewport point to pixels of a reference layout: viewport x reference, component-wise.
    static Vector2 ViewportToReference(Vector2 viewport, Vector2 reference = kReferenceResolution) {
        return viewport * reference;
    }
    /// Sorting order of a form stacked in a group: group depth x 100 + depth within the group.
    static int StackSortingOrder(int groupDepth, int depthInGroup) { return groupDepth * 100 + depthInGroup; }
    /// Sorts by sorting order, ascending (stable), then gives canvas i the plane distance
    /// F - (F / N) x i: the lowest at the far plane, each higher F/N closer. Nulls are dropped.
    static void AssignPlaneDistances(std::vector<Canvas*>& canvases, float farClipPlane);

    /// Enabled canvases (nested ones included), in enabling order.
    static const std::vector<Canvas*>& ActiveCanvases();
    /// True when `a` draws above `b` (and so takes touches first).
    static bool DrawsAbove(const Canvas* a, const Canvas* b);

private:
    int sortingOrder_ = 0;
    float planeDistance_ = 100;
    uint64_t stackSerial_ = 0;
    Vector2 laidOutSize_{-1, -1};
    Vector2 laidOutInset_{-1, -1};
    bool registered_ = false;
    // Every frame asks; the answers change only with the hierarchy or with
    // canvases coming and going, so they are kept until one of those moves.
    Ref<RectTransform> rect_;
    mutable uint64_t rootSeenParents_ = ~0ull, rootSeenCanvases_ = ~0ull;
    mutable bool root_ = false;
};

}  // namespace engine
