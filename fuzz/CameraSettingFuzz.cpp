// CameraSetting files.
#include "fuzz/SettingFuzz.h"

using namespace curlwood::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A zero duration passes, while a negative or NaN one fails, because every ordered comparison
    // with NaN is false.
    FuzzSetting(data, size, &game::SettingLoaders::ParseCameraSetting, [](const game::CameraSetting& s) {
        return Finite(s.cameraToFocusOffset) && s.cameraPullAwayDurationWhenEnd >= 0 &&
               Finite(s.cameraPullAwayDistanceWhenEnd);
    });
    return 0;
}
