/*
 * Turns a font file into a one-channel glyph atlas through FreeType, and lays out UTF-8 text as
 * quads that point into it. Loading reads the bytes, checks and renders each glyph of a fixed
 * codepoint range, and packs the bitmaps in rows; a failure there gives a null font and a message.
 * Layout then needs only the stored glyph table and metrics, since FreeType is released once
 * loading ends. Measuring and placing share one decoder and one lookup, so they agree on which
 * characters count.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// A font file may come from anywhere a player points the game at; FreeType
// is the reader made (and fuzzed) for that. Its messages, by code:
#undef FTERRORS_H_
// With the include guard undefined, FreeType's error header can be included again; these macros
// make it expand into the rows of the table below.
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
    { 0, nullptr }        \
    }                     \
    ;
// The list ends in a row with a null message, which is why the lookup tests the message before the
// code.
const struct {
    int code;
    const char* message;
} kFreeTypeErrors[] =
#include FT_ERRORS_H

    std::string FreeTypeError(FT_Error e) {
    for (const auto& k : kFreeTypeErrors)
        if (k.message && k.code == e) return k.message;
    return "error " + std::to_string(e);
}

constexpr size_t kMaxFontFileSize = 64u * 1024 * 1024;
constexpr int kAtlasSide = 1024;
constexpr int kPadding = 2;

// Frees FreeType's objects on every return path of FromBytes. The face goes first, because closing
// the library destroys its remaining faces and would leave this pointer dangling.
struct FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeType() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

std::string& DefaultPathStorage() {
    static std::string path = Font::kDefaultPath;
    return path;
}
}  // namespace

// Tries the shipped font once if another path fails; when the path already is the shipped one, a
// second try is skipped. The result may still be null.
std::unique_ptr<Font> Font::LoadOrShipped(const std::string& path, float pixelHeight) {
    std::string error;
    auto f = Load(path, pixelHeight, &error);
    if (!f && path != kDefaultPath) {
        Log::Error("font: {}; using the shipped font instead", error);
        f = Load(kDefaultPath, pixelHeight, &error);
    }
    if (!f) Log::Error("font: {}; text will not be drawn", error);
    return f;
}

// The path is read on the first call only, and a null result is kept too: later calls do not try
// again. The static keeps ownership, so callers must not delete the pointer.
Font* Font::Default() {
    static std::unique_ptr<Font> font = LoadOrShipped(DefaultPathStorage(), 64.0f);
    return font.get();
}

std::unique_ptr<Font> Font::Load(const std::string& path, float pixelHeight, std::string* error) {
    std::string bytes, why;
    if (!AssetPath::ReadFile(path, kMaxFontFileSize, bytes, &why)) {
        if (error) *error = "font file \"" + path + "\" cannot be opened (" + why + ")";
        return nullptr;
    }
    return FromBytes(bytes, path, pixelHeight, error);
}

std::unique_ptr<Font> Font::FromBytes(std::string_view bytes, const std::string& path, float pixelHeight,
                                      std::string* error) {
    auto refuse = [&](const std::string& reason) -> std::unique_ptr<Font> {
        if (error) *error = "\"" + path + "\" is not a TrueType font that can be read: " + reason;
        return nullptr;
    };
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(pixelHeight >= 1 && pixelHeight <= 256))
        return refuse("a size of " + std::to_string(pixelHeight) + " px");
    FreeType ft;
    if (FT_Error e = FT_Init_FreeType(&ft.library))
        return refuse("FreeType cannot start: " + FreeTypeError(e));
    // FreeType does not copy the buffer, so `bytes` must stay alive as long as the face, that is
    // until this function returns.
    if (FT_Error e = FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                        static_cast<FT_Long>(bytes.size()), 0, &ft.face))
        return refuse(FreeTypeError(e));
    if (!FT_IS_SCALABLE(ft.face)) return refuse("it holds bitmaps only, no outlines");
    // The same scale as before: the pixel height spans ascender to descender.
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    // In 26.6 fixed point: 64 px becomes 4096. The width stays 0, which makes FreeType use the
    // vertical scale for both axes.
    request.height = static_cast<FT_Long>(std::lround(pixelHeight * 64));
    if (FT_Error e = FT_Request_Size(ft.face, &request)) return refuse(FreeTypeError(e));

    auto font = std::unique_ptr<Font>(new Font());
    font->pixelHeight_ = pixelHeight;
    font->atlasWidth_ = kAtlasSide;
    font->atlasHeight_ = kAtlasSide;
    font->atlas_.assign(static_cast<size_t>(kAtlasSide) * kAtlasSide, 0);
    // A 16.16 factor from font units to 26.6 pixels. With a scale of 2.0, an ascender of 1600
    // units gives 3200, which is 50 px.
    const FT_Fixed yScale = ft.face->size->metrics.y_scale;
    font->ascent_ = static_cast<float>(FT_MulFix(ft.face->ascender, yScale)) / 64.0f;
    font->lineHeight_ = static_cast<float>(FT_MulFix(ft.face->height, yScale)) / 64.0f;
    if (!std::isfinite(font->lineHeight_) || font->lineHeight_ <= 0)
        return refuse("its line height is not positive");

    // Shelf packing, rows from the top; each glyph is measured before it is
    // drawn, so a glyph claiming a vast box is refused, not rendered.
    const int count = kLastCodepoint - kFirstCodepoint + 1;
    // Characters the font lacks keep this zero entry, so Layout draws nothing for them and does
    // not move on.
    font->glyphs_.assign(count, Glyph{0, 0, 0, 0, 0, 0, 0});
    int penX = kPadding, penY = kPadding, rowHeight = 0;
    for (int i = 0; i < count; ++i) {
        FT_UInt index = FT_Get_Char_Index(ft.face, static_cast<FT_ULong>(kFirstCodepoint + i));
        if (index == 0) continue;  // not in this font: skipped like any missing glyph
        // Unhinted: hinting runs the font's own programs, and the atlas is scaled anyway.
        if (FT_Error e = FT_Load_Glyph(ft.face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
            return refuse(fmt::format("glyph U+{:04X}: {}", kFirstCodepoint + i, FreeTypeError(e)));
        FT_GlyphSlot slot = ft.face->glyph;
        // 16.16 pixels: 2097152 means 32 px.
        const double advance = static_cast<double>(slot->linearHoriAdvance) / 65536.0;
        if (!std::isfinite(advance) || std::fabs(advance) > 16.0 * pixelHeight)
            return refuse(fmt::format("glyph U+{:04X} advances {} px", kFirstCodepoint + i, advance));
        // 26.6 box of the outline, with a pixel of margin for antialiasing.
        const double boxW = static_cast<double>(slot->metrics.width) / 64.0 + 2;
        const double boxH = static_cast<double>(slot->metrics.height) / 64.0 + 2;
        if (boxW > kAtlasSide / 4 || boxH > kAtlasSide / 4)
            return refuse(fmt::format("glyph U+{:04X} is {:.0f} x {:.0f} px at {} px", kFirstCodepoint + i,
                                      boxW, boxH, pixelHeight));
        if (FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
            return refuse(fmt::format("glyph U+{:04X}: {}", kFirstCodepoint + i, FreeTypeError(e)));
        const FT_Bitmap& bm = slot->bitmap;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        // Checked again on the real bitmap, since the copy below takes one byte per pixel and
        // relies on a width that fits a fresh row.
        if (w > kAtlasSide / 4 || h > kAtlasSide / 4 || bm.pixel_mode != FT_PIXEL_MODE_GRAY)
            return refuse(fmt::format("glyph U+{:04X} renders as an unusable bitmap", kFirstCodepoint + i));
        // Starts a new row when the glyph and its gap pass the right edge: at penX 1000 a 30 px
        // glyph needs 1032 of 1024. The new row lies below the tallest glyph of the old one.
        if (penX + w + kPadding > kAtlasSide) {
            penX = kPadding;
            penY += rowHeight + kPadding;
            rowHeight = 0;
        }
        if (penY + h + kPadding > kAtlasSide) {
            if (error) *error = "glyphs of \"" + path + "\" do not fit the atlas";
            return nullptr;
        }
        // Copied row by row because the bitmap's stride (pitch) can differ from its width.
        for (int y = 0; y < h; ++y) {
            const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            std::copy(src, src + w,
                      font->atlas_.begin() + static_cast<ptrdiff_t>(penY + y) * kAtlasSide + penX);
        }
        // Offsets y-down from the baseline, as the layout below expects.
        font->glyphs_[i] = {float(penX),
                            float(penY),
                            float(penX + w),
                            float(penY + h),
                            float(slot->bitmap_left),
                            -float(slot->bitmap_top),
                            static_cast<float>(advance)};
        penX += w + kPadding;
        rowHeight = std::max(rowHeight, h);
    }
    return font;
}

// Decodes one UTF-8 character at `pos`, which must be below s.size(). It moves `pos` by at least
// one byte even on bad input, so the callers' loops end.
uint32_t Font::NextCodepoint(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(pos);
    // The lead byte's high bits give the number of bytes that follow: 0xC3 >> 5 is 6, so one. A
    // stray continuation byte gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
        ++pos;
        return c;
    }
    if (extra < 0 || pos + extra >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte. For C3 A9: 0xC3 & 0x1F is 3, then (3 << 6) | 0x29
    // is U+00E9.
    uint32_t cp = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char cc = byte(pos + i);
        if ((cc & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded on
            // its own next.
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms (an ASCII '/' in two bytes), surrogate halves and values
    // past U+10FFFF are not characters: one replacement per bad byte.
    static constexpr uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return cp;
}

// Null means outside the atlas range; a character in range but absent from the font returns its
// zero entry.
const Font::Glyph* Font::Find(uint32_t cp) const {
    if (cp < kFirstCodepoint || cp > kLastCodepoint) return nullptr;
    return &glyphs_[cp - kFirstCodepoint];
}

float Font::LineWidth(std::string_view text, size_t begin, size_t end) const {
    float w = 0;
    // Cut at the line end so a sequence broken there reads as truncated; starting at 0 keeps `pos`
    // an index into the whole text.
    std::string_view line = text.substr(0, end);
    for (size_t pos = begin; pos < end;)
        if (const Glyph* g = Find(NextCodepoint(line, pos))) w += g->xadvance;
    return w;
}

// The first baseline is y = 0 and later lines go down. Each line is aligned on its own around x =
// 0: centred, a 100 px line runs from -50 to 50.
Vector2 Font::Layout(std::string_view text, TextAlignment alignment, std::vector<GlyphQuad>& out) const {
    out.clear();
    float y = 0, maxWidth = 0;
    int lines = 0;
    size_t lineStart = 0;
    // `<=` lets empty text count as one line, and "a\n" as two.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        float width = LineWidth(text, lineStart, lineEnd);
        maxWidth = std::max(maxWidth, width);
        float x = alignment == TextAlignment::Left     ? 0
                  : alignment == TextAlignment::Center ? -width * 0.5f
                                                       : -width;
        std::string_view line = text.substr(0, lineEnd);
        for (size_t pos = lineStart; pos < lineEnd;) {
            const Glyph* g = Find(NextCodepoint(line, pos));
            if (!g) continue;  // outside the atlas: skipped
            // Glyphs without pixels, such as a space, add no quad but still advance x.
            if (g->x1 > g->x0) {
                GlyphQuad q;
                // stb's offsets are y-down from the baseline; ours are y-up.
                q.min = {x + g->xoff, y - (g->yoff + (g->y1 - g->y0))};
                // With yoff -40, a height of 50 and y = 0, the top is 40 and the bottom -10.
                q.max = {x + g->xoff + (g->x1 - g->x0), y - g->yoff};
                // Atlas rows run downwards, so uvMin is the glyph's top left, while q.min is its
                // bottom left.
                q.uvMin = {g->x0 / atlasWidth_, g->y0 / atlasHeight_};
                q.uvMax = {g->x1 / atlasWidth_, g->y1 / atlasHeight_};
                out.push_back(q);
            }
            x += g->xadvance;
        }
        ++lines;
        y -= lineHeight_;
        // Steps over the newline; after the last line this passes text.size() and ends the loop.
        lineStart = lineEnd + 1;
    }
    return {maxWidth, lines * lineHeight_};
}

}  // namespace engine
