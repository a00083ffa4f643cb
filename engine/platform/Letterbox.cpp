#include "engine/platform/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::Fit(float outerWidth, float outerHeight, float aspect) {
    if (!(outerWidth > 0) || !(outerHeight > 0) || !(aspect > 0) || !std::isfinite(outerWidth) ||
        !std::isfinite(outerHeight) || !std::isfinite(aspect))
        return {};
    Letterbox box;
    if (outerWidth / outerHeight > aspect) {
        // Wider than the game: bars left and right.
        box.height = outerHeight;
        box.width = outerHeight * aspect;
    } else {
        box.width = outerWidth;
        box.height = outerWidth / aspect;
    }
    box.x = (outerWidth - box.width) * 0.5f;
    box.y = (outerHeight - box.height) * 0.5f;
    return box;
}

Vector2 Letterbox::ToBox(Vector2 point) const {
    return {std::clamp(point.x - x, 0.0f, std::max(width, 0.0f)),
            std::clamp(point.y - y, 0.0f, std::max(height, 0.0f))};
}

}  // namespace engine
