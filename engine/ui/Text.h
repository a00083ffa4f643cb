// A UI text: the string, its size, colour and alignment. The text layer draws
// it; this holds the data and takes touches like any graphic.
#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    /// UTF-8.
    std::string text;
    /// Canvas units (reference pixels) per em.
    float fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Font asset path; empty takes the default font.
    std::string font;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    float FontSize() const { return fontSize; }
    /// Negative or non-finite sizes become 0.
    void SetFontSize(float size) { fontSize = (size > 0 && size < 1e6f) ? size : 0.0f; }
};

}  // namespace engine
