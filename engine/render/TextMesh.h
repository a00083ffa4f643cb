// Text drawn in the world: a block of glyph quads in the plane of the
// transform (x right, y up), seen from behind the transform's +z, i.e. it
// faces a camera that looks along the transform's forward. With
// `billboard` it turns to face the camera instead.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Font.h"
#include "engine/render/Registered.h"

#include <string>

namespace engine {

class TextMesh : public Component, public Registered<TextMesh> {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e) { enabled_ = e; }

    std::string text;
    /// Nominal size; with characterSize 1 a line is fontSize / 10 world units tall.
    float fontSize = 10.0f;
    /// World units per tenth of a font-size unit.
    float characterSize = 1.0f;
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::Center;
    /// Centre the block vertically on the transform (else the first baseline sits on it).
    bool centerVertically = true;
    bool billboard = false;
    /// Drawn over the scene and the UI instead of in it: the text sits where
    /// its transform projects, `overlaySize` canvas units tall (a 1080-wide
    /// canvas) whatever its distance, nudged by `overlayOffset` canvas units,
    /// with a dark edge so it reads on any background. The transform's scale
    /// (y) and its roll about the view axis still apply, so punches show.
    bool overlay = false;
    float overlaySize = 64.0f;
    Vector2 overlayOffset{0, 0};

    /// World units per atlas pixel for `font`.
    float WorldScale(const Font& font) const { return fontSize * characterSize * 0.1f / font.LineHeight(); }

private:
    bool enabled_ = true;
};

}  // namespace engine
