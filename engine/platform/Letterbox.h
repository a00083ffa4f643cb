// Where the portrait game sits on a surface of any shape: the largest
// rectangle of the design's aspect (540x960, 9:16) that fits, centred, with
// bars on the sides (pillarbox) or above and below (letterbox). The game is
// scaled, never stretched: the 3D view and the UI both live in that rectangle,
// and input on the surface is mapped into it.
//
// Surface and game positions are pixels with the origin at the bottom-left.
// Nothing here knows a window system, so every platform back-end shares it.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class Letterbox {
public:
    static constexpr int kDesignWidth = 540;
    static constexpr int kDesignHeight = 960;

    /// A rectangle of surface pixels, bottom-left origin.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
        bool Empty() const { return width <= 0 || height <= 0; }
    };

    /// The centred rectangle of the design's aspect on a `surfaceWidth` x
    /// `surfaceHeight` surface. Empty when the surface is.
    static Rect Fit(int surfaceWidth, int surfaceHeight, int designWidth = kDesignWidth,
                    int designHeight = kDesignHeight);

    /// The tallest shape a phone screen gets filled to, as a design height at
    /// the design width: 540x1200 is 9:20, the tallest phones sold.
    static constexpr int kTallestDesignHeight = 1200;

    /// Like Fit, for phones: a screen taller than 9:16 is filled up to 9:20
    /// instead of barred, the game showing more of the level ahead and its UI
    /// anchored to the taller rectangle (the HUD at the top, buttons at the
    /// bottom); a wider screen is pillarboxed as Fit does.
    static Rect FitTall(int surfaceWidth, int surfaceHeight, int tallestDesignHeight = kTallestDesignHeight);

    /// Game pixels per design pixel: 1 at 540x960, 0.75 in a 1280x720 window.
    static float Scale(int surfaceWidth, int surfaceHeight, int designWidth = kDesignWidth,
                       int designHeight = kDesignHeight);

    /// A pointer position in window units (origin top-left, y down, as window
    /// systems report it) as surface pixels (bottom-left origin), at the pixel's
    /// centre. On a high-DPI screen a window unit covers several surface pixels.
    static Vector2 WindowToSurface(Vector2 window, Vector2 windowSize, Vector2 surfaceSize);

    /// A surface point in game pixels; false when it lies on a bar (or the rect is empty).
    static bool ToGame(const Rect& view, Vector2 surface, Vector2& game);
    /// A surface point in game pixels, pulled onto the rectangle's nearest pixel centre.
    static Vector2 ClampToGame(const Rect& view, Vector2 surface);

    /// The picture as the surface shows it: `game` (view.width x view.height
    /// RGBA, rows from the top) placed in `view` of a black surface of
    /// `surfaceWidth` x `surfaceHeight`. False, with `out` untouched, when
    /// `game` is not of the view's size or the view does not lie on the surface.
    /// Paints the bars of a composed surface (`out`, from Compose) with a calm
    /// backdrop: the game's picture stretched to cover the whole surface,
    /// blurred and dimmed to `dim` of its brightness. The game's own
    /// rectangle is left as it is. False when the sizes do not fit.
    static bool FillBars(const Rect& view, int surfaceWidth, int surfaceHeight, const std::vector<uint8_t>& game,
                         std::vector<uint8_t>& out, float dim = 0.4f);
    static bool Compose(const Rect& view, int surfaceWidth, int surfaceHeight,
                        const std::vector<uint8_t>& game, std::vector<uint8_t>& out);
};

}  // namespace engine
