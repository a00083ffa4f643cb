/*
 * Ties a graphic to its object's RectTransform: hit-tests ask that rectangle, and waking makes
 * sure it exists before the first touch.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const {
    return RectTransform::Of(gameObject());
}

bool Graphic::Raycast(Vector2 canvasPoint) const {
    RectTransform* rt = GetRectTransform();
    return rt && rt->ContainsCanvasPoint(canvasPoint);
}

void Graphic::Awake() {
    GetRectTransform();
}

}  // namespace engine
