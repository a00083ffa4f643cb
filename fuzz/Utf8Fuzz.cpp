// UTF-8 text as the font decodes and lays it out.
#include "engine/render/Font.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

using namespace curlwood::fuzz;
using engine::Font;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = Bytes(data, size);
    size_t steps = 0;
    for (size_t pos = 0; pos < text.size(); ++steps) {
        size_t before = pos;
        uint32_t cp = Font::NextCodepoint(text, pos);
        // This is also what ends the loop: a step that left pos in place would repeat forever.
        Check(pos > before && pos <= text.size(), "a step that does not advance inside the text");
        // The range 0xD800 to 0xDFFF is reserved for UTF-16 surrogates, which are not characters,
        // so malformed bytes must not decode to one.
        Check(cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF), "not a character");
    }
    Check(steps <= text.size(), "more characters than bytes");
    // Loaded once and reused for later inputs. Without a default font the layout check is skipped
    // and only decoding is tested.
    static Font* font = [] {
        QuietLog log;
        return Font::Default();
    }();
    if (font) {
        std::vector<engine::GlyphQuad> quads;
        engine::Vector2 box = font->Layout(text, engine::TextAlignment::Right, quads);
        Check(std::isfinite(box.x) && std::isfinite(box.y) && quads.size() <= text.size(),
              "an unsound layout");
    }
    return 0;
}
