// Font files, baked into an atlas and laid out.
#include "engine/render/Font.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

using namespace curlwood::fuzz;
using engine::Font;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog log;
    std::string error;
    // A small size keeps each bake quick; the reader's checks do not depend on it.
    auto f = Font::FromBytes(Bytes(data, size), "fuzz.ttf", 16, &error);
    if (!f) {
        Check(error.find("fuzz.ttf") != std::string::npos, "an error that does not name the file");
        return 0;
    }
    Check(std::isfinite(f->LineHeight()) && f->LineHeight() > 0, "a line height that is not positive");
    std::vector<engine::GlyphQuad> quads;
    engine::Vector2 box =
        f->Layout("Curlwood x3\n\xc3\xa9\xc3\xbf 0123", engine::TextAlignment::Center, quads);
    Check(std::isfinite(box.x) && std::isfinite(box.y), "a layout that is not finite");
    for (const auto& q : quads)
        Check(q.uvMin.x >= 0 && q.uvMax.x <= 1 && q.uvMin.y >= 0 && q.uvMax.y <= 1,
              "a glyph outside the atlas");
    return 0;
}
