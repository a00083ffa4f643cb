#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <stb/stb_truetype.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// stb_truetype trusts every offset and count in the file. A font file is
// outside bytes, so before stb sees it we check what it will follow: the
// table directory, the glyph index (loca) against the glyph data, the metrics
// and the character maps. Reads that stb makes inside one glyph or map are
// bounded by 16-bit counts; the zero padding after the bytes keeps even a
// lying count inside the buffer.
constexpr size_t kFontPadding = 512 * 1024;
constexpr uintmax_t kMaxFontFileSize = 64 * 1024 * 1024;

struct FontBytes {
    const unsigned char* p;
    size_t size;
    bool Has(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
    uint32_t U16(size_t at) const { return Has(at, 2) ? uint32_t(p[at]) << 8 | p[at + 1] : 0; }
    uint32_t U32(size_t at) const { return Has(at, 4) ? U16(at) << 16 | U16(at + 2) : 0; }
};

struct Table {
    size_t offset = 0, length = 0;
    bool found = false;
};

std::string CheckTrueType(const FontBytes& f) {
    if (f.size < 12) return "too short for a font header";
    uint32_t version = f.U32(0);
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */)
        return "its header is not a TrueType one (collections and CFF outlines are not read)";
    size_t numTables = f.U16(4);
    if (numTables == 0 || !f.Has(12, numTables * 16)) return "its table directory is cut short";
    Table cmap, head, hhea, hmtx, loca, glyf, maxp;
    struct Want {
        const char* tag;
        Table* table;
    } wants[] = {{"cmap", &cmap}, {"head", &head}, {"hhea", &hhea}, {"hmtx", &hmtx},
                 {"loca", &loca}, {"glyf", &glyf}, {"maxp", &maxp}};
    for (size_t i = 0; i < numTables; ++i) {
        size_t rec = 12 + 16 * i;
        size_t offset = f.U32(rec + 8), length = f.U32(rec + 12);
        if (!f.Has(offset, length)) return "a table lies past the end of the file";
        for (Want& w : wants)
            if (std::memcmp(f.p + rec, w.tag, 4) == 0) *w.table = {offset, length, true};
    }
    for (const Want& w : wants)
        if (!w.table->found) return std::string("it has no '") + w.tag + "' table";
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6) return "a header table is too short";
    size_t numGlyphs = f.U16(maxp.offset + 4);
    size_t longMetrics = f.U16(hhea.offset + 34);
    if (numGlyphs == 0 || longMetrics == 0 || longMetrics > numGlyphs) return "its glyph counts disagree";
    if (hmtx.length < 4 * longMetrics + 2 * (numGlyphs - longMetrics)) return "its metrics table is too short";
    uint32_t locaFormat = f.U16(head.offset + 50);
    if (locaFormat > 1) return "its glyph index has an unknown format";
    size_t entry = locaFormat ? 4 : 2;
    if (loca.length < entry * (numGlyphs + 1)) return "its glyph index is too short";
    size_t previous = 0;
    for (size_t g = 0; g <= numGlyphs; ++g) {
        size_t at = loca.offset + entry * g;
        size_t glyph = locaFormat ? f.U32(at) : size_t(f.U16(at)) * 2;
        if (glyph < previous || glyph > glyf.length) return "its glyph index points outside the glyphs";
        previous = glyph;
    }
    if (cmap.length < 4) return "its character map is too short";
    size_t maps = f.U16(cmap.offset + 2);
    if (cmap.length < 4 + 8 * maps) return "its character map directory is cut short";
    for (size_t m = 0; m < maps; ++m) {
        size_t sub = f.U32(cmap.offset + 4 + 8 * m + 4);
        if (sub + 8 > cmap.length) return "a character map lies outside its table";
        size_t at = cmap.offset + sub, left = cmap.length - sub;
        uint32_t format = f.U16(at);
        size_t need = 0;
        if (format == 0)
            need = 6 + 256;
        else if (format == 4 || format == 6)
            need = f.U16(at + 2);
        else if (format == 12 || format == 13)
            need = 16 + size_t(f.U32(at + 12)) * 12;
        if (need > left) return "a character map is longer than its table";
    }
    return {};
}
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
    // Only a regular file of font size: a device or a pipe named by mistake would never end.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = "font file \"" + path + "\" cannot be opened (no such regular file)";
        return nullptr;
    }
    if (auto size = std::filesystem::file_size(path, ec); ec || size > kMaxFontFileSize) {
        if (error) *error = "font file \"" + path + "\" is too large to be a font";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "font file \"" + path + "\" cannot be opened";
        return nullptr;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why = CheckTrueType({ttf.data(), ttf.size()});
    ttf.resize(ttf.size() + kFontPadding, 0);
    stbtt_fontinfo info;
    if (why.empty() && !stbtt_InitFont(&info, ttf.data(), 0)) why = "stb_truetype refuses it";
    if (!why.empty()) {
        if (error) *error = "\"" + path + "\" is not a TrueType font that can be read: " + why;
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
