// Animator controller files.
#include "engine/anim/AnimatorController.h"
#include "fuzz/FuzzSupport.h"

using namespace curlwood::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog log;
    std::string error;
    engine::AnimatorController c = engine::AnimatorController::Parse(Bytes(data, size), &error);
    // An empty error allows any number of states, even none, but an error message must come with
    // an empty state list.
    Check(error.empty() || c.states.empty(), "a refused controller that still animates");
    return 0;
}
