// RollGenerateSetting files (their material references are read too).
#include "fuzz/SettingFuzz.h"

using namespace curlwood::fuzz;

// The bounds work together: minThickness is above zero and no larger than a finite maxThickness,
// so both are finite. A NaN in a compared field fails too, because comparisons with NaN are false.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetting(data, size, &game::SettingLoaders::ParseRollGenerateSetting,
                [](const game::RollGenerateSetting& s) {
                    return s.meshFragmentDegree > 0 && s.rollWidth > 0 && s.minThickness > 0 &&
                           s.minThickness <= s.maxThickness && Finite(s.maxThickness) &&
                           Finite(s.initialScaleX) && s.initialScaleX > 0;
                });
    return 0;
}
