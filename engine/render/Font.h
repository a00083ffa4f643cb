// A glyph atlas baked once from a font file (through FreeType, which is made
// for fonts from anywhere), and text layout on it.
// Covers Basic Latin and Latin-1; a codepoint outside the atlas (Chinese,
// for example) is skipped, never an error. Layout works in atlas pixels:
// callers scale the quads to their size.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct GlyphQuad {
    Vector2 min, max;      ///< pixels, y up, baseline of the first line at 0
    Vector2 uvMin, uvMax;  ///< atlas uv, v down from the top row
};

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr int kFirstCodepoint = 32;
    static constexpr int kLastCodepoint = 255;

    /// Bakes the atlas at `pixelHeight`; null with `error` (naming the file)
    /// when the file is missing, not a regular file of font size, or a font
    /// FreeType refuses.
    static std::unique_ptr<Font> Load(const std::string& path, float pixelHeight, std::string* error);
    /// Bakes the atlas from font bytes held in memory; `path` names them in errors.
    static std::unique_ptr<Font> FromBytes(std::string_view bytes, const std::string& path, float pixelHeight,
                                           std::string* error);
    /// Load, and when that fails the shipped font (kDefaultPath) with the
    /// reason logged; null (logged) when neither loads.
    static std::unique_ptr<Font> LoadOrShipped(const std::string& path, float pixelHeight);
    /// The shared default font (the font path setting, baked at 64 px); a
    /// font that cannot be read falls back to the shipped one, kDefaultPath.
    /// Null when neither loads (logged once).
    static Font* Default();

    float PixelHeight() const { return pixelHeight_; }
    float LineHeight() const { return lineHeight_; }
    float Ascent() const { return ascent_; }
    int AtlasWidth() const { return atlasWidth_; }
    int AtlasHeight() const { return atlasHeight_; }
    /// One byte of coverage per pixel, rows from the top.
    const std::vector<uint8_t>& AtlasPixels() const { return atlas_; }

    /// Lays out UTF-8 `text` ('\n' breaks lines) into `out` (cleared first,
    /// storage reused). Each line is aligned about x = 0 as `alignment` says.
    /// Returns the size of the block in pixels.
    Vector2 Layout(std::string_view text, TextAlignment alignment, std::vector<GlyphQuad>& out) const;

    /// Next codepoint of UTF-8 `text` from `pos` (advanced); malformed bytes
    /// give U+FFFD and advance by one byte.
    static uint32_t NextCodepoint(std::string_view text, size_t& pos);

private:
    struct Glyph {
        float x0, y0, x1, y1;  ///< atlas pixels
        float xoff, yoff, xadvance;
    };
    const Glyph* Find(uint32_t cp) const;
    float LineWidth(std::string_view text, size_t begin, size_t end) const;

    float pixelHeight_ = 0, lineHeight_ = 0, ascent_ = 0;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    std::vector<uint8_t> atlas_;
    std::vector<Glyph> glyphs_;
};

}  // namespace engine
