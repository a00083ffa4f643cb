// LevelSegmentNames files.
#include "fuzz/SettingFuzz.h"

using namespace curlwood::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The condition accepts any value, so no rule on the names themselves is checked here.
    FuzzSetting(data, size, &game::SettingLoaders::ParseLevelSegmentNames,
                [](const game::LevelSegmentNames&) { return true; });
    return 0;
}
