/*
 * Derives a UI rectangle from anchors, pivot and size delta, and maps it to world, canvas and
 * screen space. LocalRect and ParentRect call each other up the parent chain, so sizes are
 * computed afresh on each call. Corners go through world space into the root canvas's space, where
 * bounding boxes and hit tests are worked out.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {

RectTransform* RectTransform::Of(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // Read before the anchor changes and written back afterwards, because the anchor moves the
    // reference point this offset is measured from. The Transform's local position shifts to make
    // up the difference.
    Vector2 ap = AnchoredPosition();
    anchorMin_ = v;
    SetAnchoredPosition(ap);
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Vector2 ap = AnchoredPosition();
    anchorMax_ = v;
    SetAnchoredPosition(ap);
}

void RectTransform::SetPivot(Vector2 v) {
    Vector2 ap = AnchoredPosition();
    pivot_ = v;
    SetAnchoredPosition(ap);
}

// Solves LocalRect's size formula for sizeDelta_. With a parent 400 wide and anchors at 0 and 1, a
// width of 300 stores -100. The size holds for the parent's current size; where anchors differ, it
// changes when the parent is resized.
void RectTransform::SetSize(Vector2 size) {
    Vector2 span = (anchorMax_ - anchorMin_) * ParentRect().Size();
    sizeDelta_ = size - span;
}

Rect RectTransform::ParentRect() const {
    Transform* parent = transform() ? transform()->Parent() : nullptr;
    if (!parent) return {};
    if (auto* prt = parent->gameObject()->GetComponent<RectTransform>()) return prt->LocalRect();
    return {};
}

Rect RectTransform::LocalRect() const {
    Vector2 size = (anchorMax_ - anchorMin_) * ParentRect().Size() + sizeDelta_;
    // The pivot is the local origin: pivot 0.5 and width 100 put the left edge at -50.
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Picks the point between the two anchors at the pivot's fraction. For a parent spanning -200 to
// 200, anchors 0 and 1 and pivot 0.25 give -100.
Vector2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect();
    Vector2 lo = pr.Min() + anchorMin_ * pr.Size();
    Vector2 hi = pr.Min() + anchorMax_ * pr.Size();
    return lo + (hi - lo) * pivot_;
}

Vector2 RectTransform::AnchoredPosition() const {
    Vector3 p = transform()->LocalPosition();
    return Vector2(p.x, p.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 ap) {
    Vector3 p = transform()->LocalPosition();
    Vector2 local = AnchorReference() + ap;
    // z is passed through, so layout changes keep the object's depth.
    transform()->SetLocalPosition({local.x, local.y, p.z});
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = LocalRect();
    const Transform* t = transform();
    out[0] = t->TransformPoint({r.x, r.y, 0});
    out[1] = t->TransformPoint({r.x, r.y + r.height, 0});
    out[2] = t->TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = t->TransformPoint({r.x + r.width, r.y, 0});
}

bool RectTransform::GetCanvasCorners(Vector2 out[4]) const {
    Canvas* canvas = RootCanvas();
    if (!canvas) return false;
    Vector3 world[4];
    GetWorldCorners(world);
    const Transform* root = canvas->transform();
    for (int i = 0; i < 4; ++i) {
        Vector3 c = root->InverseTransformPoint(world[i]);
        out[i] = {c.x, c.y};
    }
    return true;
}

Rect RectTransform::CanvasRect() const {
    Vector2 c[4];
    if (!GetCanvasCorners(c)) return {};
    Vector2 lo = c[0], hi = c[0];
    // Rotation or mirroring can make any corner the extreme one, so all four are compared.
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, c[i]);
        hi = glm::max(hi, c[i]);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect RectTransform::ScreenRect() const {
    Canvas* canvas = RootCanvas();
    if (!canvas) return {};
    Rect r = CanvasRect();
    float s = canvas->ScaleFactor();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

bool RectTransform::ContainsCanvasPoint(Vector2 p) const {
    Vector2 c[4];
    if (!GetCanvasCorners(c)) return false;
    // Inside a convex quad when on the same side of all four edges. A rect
    // scaled to nothing has no inside: a popped-down button takes no touch.
    float area = (c[2].x - c[0].x) * (c[1].y - c[3].y) - (c[2].y - c[0].y) * (c[1].x - c[3].x);
    if (std::abs(area) < 1e-6f) return false;
    // Mirroring reverses the corner order and the sign of the area, so the edge test is multiplied
    // by it. A point exactly on an edge gives 0 and counts as inside.
    float sign = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i) {
        Vector2 a = c[i], b = c[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // Corners run clockwise (bl, tl, tr, br): inside lies to the right of each edge.
        if (cross * sign > 0) return false;
    }
    return true;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    // The walk goes on past the first canvas, so with nested canvases the outermost overwrites the
    // inner ones.
    for (const Transform* t = transform(); t; t = t->Parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

Vector3 RectTransform::Position() const {
    return transform()->Position();
}
void RectTransform::SetPosition(Vector3 p) {
    transform()->SetPosition(p);
}

}  // namespace engine
