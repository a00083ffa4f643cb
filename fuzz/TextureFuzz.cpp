// Image files as textures read them.
#include "engine/render/Texture.h"
#include "fuzz/FuzzSupport.h"

using namespace curlwood::fuzz;
using engine::Texture;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto t = Texture::Decode(data, size, "fuzz.png", &error);
    if (!t) {
        Check(error.find("fuzz.png") != std::string::npos, "an error that does not name the file");
        return 0;
    }
    // The sides must be proved positive before the product below, where a negative value cast to
    // size_t would become huge.
    Check(t->Width() > 0 && t->Height() > 0 && t->Width() <= int(Texture::kMaxSide) &&
              t->Height() <= int(Texture::kMaxSide),
          "a size past the limits");
    // Four bytes per pixel: a 3 by 2 image holds 24. The cast comes first so the product is
    // computed in size_t, not int.
    Check(t->Pixels().size() == size_t(t->Width()) * t->Height() * 4, "pixels that do not match the size");
    return 0;
}
