#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

namespace engine {

namespace {
std::string& DefaultPathStorage() {
    static std::string path = Font::kDefaultPath;
    return path;
}
}  // namespace

void Font::SetDefaultPath(std::string path) {
    DefaultPathStorage() = std::move(path);
}

Font* Font::Default() {
    static std::unique_ptr<Font> font = [] {
        std::string error;
        auto f = Load(DefaultPathStorage(), 64.0f, &error);
        if (!f) Log::Error("font: {}; text will not be drawn", error);
        return f;
    }();
    return font.get();
}

std::unique_ptr<Font> Font::Load(const std::string& path, float pixelHeight, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "font file \"" + path + "\" cannot be opened";
        return nullptr;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // stb_truetype trusts the tables it is given; check the header before handing bytes over.
    stbtt_fontinfo info;
    if (ttf.size() < 12 || stbtt_GetNumberOfFonts(ttf.data()) < 1 ||
        !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        if (error) *error = "\"" + path + "\" is not a TrueType font";
        return nullptr;
    }
    auto font = std::unique_ptr<Font>(new Font());
    font->pixelHeight_ = pixelHeight;
    font->atlasWidth_ = 1024;
    font->atlasHeight_ = 1024;
    font->atlas_.assign(static_cast<size_t>(font->atlasWidth_) * font->atlasHeight_, 0);

    const int count = kLastCodepoint - kFirstCodepoint + 1;
    std::vector<stbtt_packedchar> packed(count);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, font->atlas_.data(), font->atlasWidth_, font->atlasHeight_, 0, 2, nullptr)) {
        if (error) *error = "cannot start packing \"" + path + "\"";
        return nullptr;
    }
    stbtt_PackSetOversampling(&pc, 1, 1);
    int ok = stbtt_PackFontRange(&pc, ttf.data(), 0, pixelHeight, kFirstCodepoint, count, packed.data());
    stbtt_PackEnd(&pc);
    if (!ok) {
        if (error) *error = "glyphs of \"" + path + "\" do not fit the atlas";
        return nullptr;
    }
    font->glyphs_.resize(count);
    for (int i = 0; i < count; ++i) {
        const auto& p = packed[i];
        font->glyphs_[i] = {float(p.x0), float(p.y0), float(p.x1), float(p.y1), p.xoff, p.yoff, p.xadvance};
    }
    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    font->ascent_ = ascent * scale;
    font->lineHeight_ = (ascent - descent + lineGap) * scale;
    return font;
}

uint32_t Font::NextCodepoint(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(pos);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
        ++pos;
        return c;
    }
    if (extra < 0 || pos + extra >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    uint32_t cp = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char cc = byte(pos + i);
        if ((cc & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

const Font::Glyph* Font::Find(uint32_t cp) const {
    if (cp < kFirstCodepoint || cp > kLastCodepoint) return nullptr;
    return &glyphs_[cp - kFirstCodepoint];
}

float Font::LineWidth(std::string_view text, size_t begin, size_t end) const {
    float w = 0;
    std::string_view line = text.substr(0, end);
    for (size_t pos = begin; pos < end;)
        if (const Glyph* g = Find(NextCodepoint(line, pos))) w += g->xadvance;
    return w;
}

Vector2 Font::Layout(std::string_view text, TextAlignment alignment, std::vector<GlyphQuad>& out) const {
    out.clear();
    float y = 0, maxWidth = 0;
    int lines = 0;
    size_t lineStart = 0;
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
            if (g->x1 > g->x0) {
                GlyphQuad q;
                // stb's offsets are y-down from the baseline; ours are y-up.
                q.min = {x + g->xoff, y - (g->yoff + (g->y1 - g->y0))};
                q.max = {x + g->xoff + (g->x1 - g->x0), y - g->yoff};
                q.uvMin = {g->x0 / atlasWidth_, g->y0 / atlasHeight_};
                q.uvMax = {g->x1 / atlasWidth_, g->y1 / atlasHeight_};
                out.push_back(q);
            }
            x += g->xadvance;
        }
        ++lines;
        y -= lineHeight_;
        lineStart = lineEnd + 1;
    }
    return {maxWidth, lines * lineHeight_};
}

Vector2 Font::Measure(std::string_view text) const {
    float maxWidth = 0;
    int lines = 0;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        maxWidth = std::max(maxWidth, LineWidth(text, lineStart, lineEnd));
        ++lines;
        lineStart = lineEnd + 1;
    }
    return {maxWidth, lines * lineHeight_};
}

}  // namespace engine
