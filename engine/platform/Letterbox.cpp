/*
 * Computes where a fixed-aspect picture lies on a surface, maps points into that rectangle, and
 * builds the full RGBA image around it. The functions share no state: the rectangle from Fit or
 * FitTall is what the point mappings and the two image functions take as their view. Compose has
 * to run before FillBars, which repaints only the bars of an already full-sized surface image.
 * Rectangles and points count y from the bottom while image rows count from the top, so the image
 * functions convert between the two.
 */
#include "engine/platform/Letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// The smaller ratio is the one at which both sides still fit. It is not rounded as Fit's sides
// are: a 1000x1000 surface gives 1.0417, while Fit's width of 563 over 540 is 1.0426.
float Letterbox::Scale(int surfaceWidth, int surfaceHeight, int designWidth, int designHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0 || designWidth <= 0 || designHeight <= 0) return 0.0f;
    return std::min(static_cast<float>(surfaceWidth) / designWidth,
                    static_cast<float>(surfaceHeight) / designHeight);
}

Letterbox::Rect Letterbox::Fit(int surfaceWidth, int surfaceHeight, int designWidth, int designHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0 || designWidth <= 0 || designHeight <= 0) return {};
    // The limiting side fills the surface exactly; the other is rounded
    // (halves up) to whole pixels, in integers so 562.5 is not 562.49997.
    auto roundDiv = [](int64_t num, int64_t den) { return static_cast<int>((2 * num + den) / (2 * den)); };
    const int64_t sw = surfaceWidth, sh = surfaceHeight;
    int width = surfaceWidth, height = surfaceHeight;
    // Cross-multiplying compares the aspects without division, and 64 bits hold the products. For
    // 1280x720, 1280*960 exceeds 720*540, so the width becomes 720*540/960 = 405. Equal aspects
    // take the other branch and get the full height back.
    if (sw * designHeight > sh * designWidth)
        width = roundDiv(sh * designWidth, designHeight);  // wider than the design: bars left and right
    else
        height = roundDiv(sw * designHeight, designWidth);  // taller: bars above and below
    // A very narrow design on a tiny surface can round to 0 (1x3 on 1x1); at least one pixel keeps
    // the result from being Empty.
    width = std::clamp(width, 1, surfaceWidth);
    height = std::clamp(height, 1, surfaceHeight);
    // An odd leftover pixel goes to the right or the top: 1280 - 405 = 875 gives x = 437 and a
    // right bar of 438.
    return {(surfaceWidth - width) / 2, (surfaceHeight - height) / 2, width, height};
}

// Picks a design height and leaves the placing to Fit. 1080x2400 gives 1200 and is filled;
// 1280x720 gives 304, is raised to 960 and gets side bars. As the height is a whole number, a thin
// bar can remain: 1080x2001 gives 1001 and a width of 1079.
Letterbox::Rect Letterbox::FitTall(int surfaceWidth, int surfaceHeight, int tallestDesignHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return {};
    const int64_t sw = surfaceWidth, sh = surfaceHeight;
    // The surface's own height at the design width, kept between 9:16 and the tallest.
    int64_t height = (sh * kDesignWidth + sw / 2) / sw;
    // The inner max keeps the bounds in order when a caller passes a tallest height below 960; the
    // result is then the same as Fit's.
    height = std::clamp<int64_t>(height, kDesignHeight, std::max(kDesignHeight, tallestDesignHeight));
    return Fit(surfaceWidth, surfaceHeight, kDesignWidth, static_cast<int>(height));
}

Vector2 Letterbox::WindowToSurface(Vector2 window, Vector2 windowSize, Vector2 surfaceSize) {
    const float sx = windowSize.x > 0 ? surfaceSize.x / windowSize.x : 1.0f;
    const float sy = windowSize.y > 0 ? surfaceSize.y / windowSize.y : 1.0f;
    // The half unit is added before scaling, and y is flipped. With a 270x480 window on a 540x960
    // surface, window (0, 0) becomes (1, 959).
    return {(window.x + 0.5f) * sx, (windowSize.y - window.y - 0.5f) * sy};
}

// Only shifts the origin, since game pixels are as large as surface pixels. The far edges are
// excluded, and `game` is written only on success.
bool Letterbox::ToGame(const Rect& view, Vector2 surface, Vector2& game) {
    if (view.Empty()) return false;
    float x = surface.x - static_cast<float>(view.x), y = surface.y - static_cast<float>(view.y);
    // NaN fails these tests too.
    if (!(x >= 0 && x < static_cast<float>(view.width) && y >= 0 && y < static_cast<float>(view.height)))
        return false;
    game = {x, y};
    return true;
}

Vector2 Letterbox::ClampToGame(const Rect& view, Vector2 surface) {
    if (view.Empty()) return {0, 0};
    float x = surface.x - static_cast<float>(view.x), y = surface.y - static_cast<float>(view.y);
    if (std::isnan(x)) x = 0;
    if (std::isnan(y)) y = 0;
    // Stopping half a pixel inside keeps the result within the range ToGame accepts: 563 in a view
    // 405 wide becomes 404.5. Points further inside keep their fraction.
    return {Clamp(x, 0.5f, static_cast<float>(view.width) - 0.5f),
            Clamp(y, 0.5f, static_cast<float>(view.height) - 0.5f)};
}

bool Letterbox::Compose(const Rect& view, int surfaceWidth, int surfaceHeight,
                        const std::vector<uint8_t>& game, std::vector<uint8_t>& out) {
    if (view.Empty() || view.x < 0 || view.y < 0 || view.x + view.width > surfaceWidth ||
        view.y + view.height > surfaceHeight)
        return false;
    const size_t gameRow = static_cast<size_t>(view.width) * 4;
    if (game.size() != gameRow * static_cast<size_t>(view.height)) return false;
    const size_t surfaceRow = static_cast<size_t>(surfaceWidth) * 4;
    // Comes after the checks, so a refused call leaves `out` as it was.
    out.assign(surfaceRow * static_cast<size_t>(surfaceHeight), 0);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;  // opaque black bars
    // Rows run from the top here, while the view's y counts from the bottom.
    const int top = surfaceHeight - (view.y + view.height);
    for (int row = 0; row < view.height; ++row)
        std::memcpy(&out[static_cast<size_t>(top + row) * surfaceRow + static_cast<size_t>(view.x) * 4],
                    &game[static_cast<size_t>(row) * gameRow], gameRow);
    return true;
}

bool Letterbox::FillBars(const Rect& view, int surfaceWidth, int surfaceHeight, const std::vector<uint8_t>& game,
                         std::vector<uint8_t>& out, float dim) {
    const size_t surfaceRow = static_cast<size_t>(surfaceWidth) * 4;
    if (view.Empty() || out.size() != surfaceRow * static_cast<size_t>(surfaceHeight) ||
        game.size() != static_cast<size_t>(view.width) * view.height * 4)
        return false;
    if (view.width == surfaceWidth && view.height == surfaceHeight) return true;
    // A small copy of the picture, averaged in cells: the blur.
    constexpr int kCells = 24;
    // No more cells than pixels: every cell averages something.
    const int cw = std::min(kCells, view.width);
    // Keeps the cells roughly square: a 540x960 view gets 24x42.
    const int ch = std::clamp(cw * view.height / std::max(view.width, 1), 1, view.height);
    std::vector<float> small(static_cast<size_t>(cw) * ch * 3, 0.0f);
    std::vector<int> counts(static_cast<size_t>(cw) * ch, 0);
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            // Integer division spreads the pixels unevenly, 22 or 23 columns to a cell at width
            // 540, hence a count per cell.
            size_t cell = static_cast<size_t>(y * ch / view.height) * cw + static_cast<size_t>(x * cw / view.width);
            const uint8_t* p = &game[(static_cast<size_t>(y) * view.width + x) * 4];
            for (int k = 0; k < 3; ++k) small[cell * 3 + k] += p[k];
            ++counts[cell];
        }
    for (size_t i = 0; i < counts.size(); ++i)
        for (int k = 0; k < 3; ++k) small[i * 3 + k] /= std::max(counts[i], 1);
    // Stretched to cover the surface, centred, and read back smoothly.
    const float cover = std::max(static_cast<float>(surfaceWidth) / view.width,
                                 static_cast<float>(surfaceHeight) / view.height);
    // For a 405x720 view on 1280x720, cover is 3.16, so the bars draw on the full width but only
    // about 228 middle rows of the picture.
    const float spanX = surfaceWidth / cover, spanY = surfaceHeight / cover;  // game pixels across the surface
    const float x0 = (view.width - spanX) * 0.5f, y0 = (view.height - spanY) * 0.5f;
    const int top = surfaceHeight - (view.y + view.height);
    auto sample = [&](float gx, float gy, int k) {
        // A cell's average belongs to its centre, hence the half-cell shift; the clamp repeats the
        // edge cells beyond the outermost centres.
        float u = std::clamp(gx / view.width * cw - 0.5f, 0.0f, cw - 1.0f);
        float v = std::clamp(gy / view.height * ch - 0.5f, 0.0f, ch - 1.0f);
        int i0 = static_cast<int>(u), j0 = static_cast<int>(v);
        int i1 = std::min(i0 + 1, cw - 1), j1 = std::min(j0 + 1, ch - 1);
        float fu = u - i0, fv = v - j0;
        auto at = [&](int i, int j) { return small[(static_cast<size_t>(j) * cw + i) * 3 + k]; };
        return (at(i0, j0) * (1 - fu) + at(i1, j0) * fu) * (1 - fv) + (at(i0, j1) * (1 - fu) + at(i1, j1) * fu) * fv;
    };
    for (int sy = 0; sy < surfaceHeight; ++sy) {
        bool inRows = sy >= top && sy < top + view.height;
        for (int sx = 0; sx < surfaceWidth; ++sx) {
            if (inRows && sx >= view.x && sx < view.x + view.width) continue;
            // Both images run from the top, so no flip is needed here.
            float gx = x0 + (sx + 0.5f) / cover, gy = y0 + (sy + 0.5f) / cover;
            uint8_t* p = &out[static_cast<size_t>(sy) * surfaceRow + static_cast<size_t>(sx) * 4];
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(std::clamp(sample(gx, gy, k) * dim, 0.0f, 255.0f));
            p[3] = 255;
        }
    }
    return true;
}

}  // namespace engine
