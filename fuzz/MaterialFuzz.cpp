// Material files (their texture references are read too).
#include "engine/render/Material.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

using namespace curlwood::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog log;
    auto m = engine::Material::FromJson(Bytes(data, size), "Assets/Game/Material/Fuzz.mat");
    // Required for malformed input too, and checked first because the loop below dereferences the
    // pointer. A NaN channel fails the range check as well.
    Check(m != nullptr, "no material, not even the fallback");
    for (float c : {m->color.r, m->color.g, m->color.b, m->color.a})
        Check(c >= 0 && c <= 1, "a colour outside 0..1");
    return 0;
}
