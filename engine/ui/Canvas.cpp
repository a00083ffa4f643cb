/*
 * Holds the screen size and safe insets shared by the canvases, derives scale and layout from
 * them, and keeps the list of enabled canvases. Enabling a canvas gives it a fresh serial, lays it
 * out and lists it; RefreshLayout then runs again from Update and returns early while nothing has
 * moved. The static setters change just the shared values, so a new size reaches a canvas at its
 * next RefreshLayout.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {
Vector2 gScreenSize = kReferenceResolution;
Vector2 gSafeLow{0, 0}, gSafeHigh{0, 0};
std::vector<Canvas*> gCanvases;
uint64_t gNextSerial = 1;
uint64_t gCanvasChanges = 0;  ///< canvases made or destroyed, for the root-ness kept by each

// The anchored positions of a subtree, so a resize keeps them (top-anchored
// elements stay at the top). Resizes are rare; the scratch list is reused.
struct Saved {
    RectTransform* rt;
    Vector2 anchored;
};
std::vector<Saved> gScratch;

void Collect(Transform* t) {
    for (Transform* c : t->Children()) {
        if (auto* rt = c->gameObject()->GetComponent<RectTransform>())
            gScratch.push_back({rt, rt->AnchoredPosition()});
        Collect(c);
    }
}
}  // namespace

void Canvas::SetScreenSize(Vector2 pixels) {
    // The negated test also refuses NaN, which fails every comparison. Sizes of at least 1 keep
    // the scale above zero, and CanvasSize divides by it.
    if (!(pixels.x >= 1 && pixels.y >= 1)) {
        Log::Error("Canvas: screen size {}x{} refused, keeping {}x{}", pixels.x, pixels.y, gScreenSize.x,
                   gScreenSize.y);
        return;
    }
    gScreenSize = pixels;
}

void Canvas::SetSafeInsets(Vector2 lowerLeft, Vector2 upperRight) {
    gSafeLow = glm::max(lowerLeft, Vector2(0, 0));
    gSafeHigh = glm::max(upperRight, Vector2(0, 0));
}

Vector2 Canvas::ScreenSize() {
    return gScreenSize;
}

float Canvas::ScaleFactor() const {
    Vector2 ref = referenceResolution;
    if (!(ref.x > 0 && ref.y > 0)) ref = kReferenceResolution;
    // A 720x1600 screen matched by width against 1080x1920 gives 720 / 1080 = 0.667, and so a
    // canvas of 1080x2400 units.
    return matchMode == ScreenMatchMode::MatchWidth ? gScreenSize.x / ref.x : gScreenSize.y / ref.y;
}

Vector2 Canvas::CanvasSize() const {
    return gScreenSize / ScaleFactor();
}

Canvas::Canvas() { ++gCanvasChanges; }

Canvas::~Canvas() { ++gCanvasChanges; }

RectTransform* Canvas::GetRectTransform() {
    RectTransform* rt = rect_.Get();
    if (!rt || rt->IsDestroying() || rt->gameObject() != gameObject()) {
        rt = RectTransform::Of(gameObject());
        rect_ = Ref<RectTransform>(rt);
    }
    return rt;
}

bool Canvas::IsRootCanvas() const {
    if (!gameObject()) return false;
    // The kept answer holds while both counters stand still; they start at the highest value, so
    // the first call walks the parents.
    if (rootSeenParents_ == Transform::ParentChanges() && rootSeenCanvases_ == gCanvasChanges) return root_;
    root_ = true;
    for (const Transform* t = gameObject()->transform()->Parent(); t; t = t->Parent())
        if (t->gameObject()->GetComponent<Canvas>()) {
            root_ = false;
            break;
        }
    rootSeenParents_ = Transform::ParentChanges();
    rootSeenCanvases_ = gCanvasChanges;
    return root_;
}

void Canvas::RefreshLayout() {
    if (!gameObject() || !IsRootCanvas()) return;
    // The root rect is the safe part of the screen; a pivot below its corner
    // keeps canvas units counted from the screen's corner.
    float scale = ScaleFactor();
    Vector2 low = gSafeLow / scale;
    // With insets of 96 below and 104 above on a 1080x1920 screen, the scale is 1, the size
    // 1080x1720 and the pivot y -96 / 1720 = -0.056, which puts the bottom edge 96 units up. The
    // floor of 1 keeps the pivot's division finite when the insets swallow the screen.
    Vector2 size = glm::max(CanvasSize() - low - gSafeHigh / scale, Vector2(1, 1));
    RectTransform* root = GetRectTransform();
    if (size == laidOutSize_ && low == laidOutInset_ && root->SizeDelta() == size) return;
    gScratch.clear();
    // Must run before the root changes, as the positions are read against the old rect.
    Collect(transform());
    root->SetAnchorMin({0, 0});
    root->SetAnchorMax({0, 0});
    root->SetPivot(-low / size);
    root->SetSizeDelta(size);
    // Parents come before their children in the list, so each child is placed in its parent's new rect.
    for (auto& s : gScratch) s.rt->SetAnchoredPosition(s.anchored);
    gScratch.clear();
    laidOutSize_ = size;
    laidOutInset_ = low;
}

void Canvas::OnEnable() {
    // Taken anew on each enabling, so a canvas shown again lands on top of its equals.
    stackSerial_ = gNextSerial++;
    RefreshLayout();
    if (!registered_) {
        gCanvases.push_back(this);
        registered_ = true;
    }
}

void Canvas::OnDisable() {
    if (!registered_) return;
    gCanvases.erase(std::remove(gCanvases.begin(), gCanvases.end(), this), gCanvases.end());
    registered_ = false;
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() {
    return gCanvases;
}

bool Canvas::DrawsAbove(const Canvas* a, const Canvas* b) {
    if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ > b->sortingOrder_;
    return a->stackSerial_ > b->stackSerial_;
}

void Canvas::AssignPlaneDistances(std::vector<Canvas*>& canvases, float farClipPlane) {
    canvases.erase(std::remove(canvases.begin(), canvases.end(), nullptr), canvases.end());
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder_ < b->sortingOrder_; });
    const size_t n = canvases.size();
    if (n == 0) return;
    // A far plane of 100 and four canvases give 100, 75, 50 and 25, so the topmost never reaches
    // distance zero.
    const float step = farClipPlane / static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) canvases[i]->planeDistance_ = farClipPlane - step * static_cast<float>(i);
}

}  // namespace engine
