// GameSetting files.
#include "fuzz/SettingFuzz.h"

using namespace curlwood::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The sequence bounds may be equal: 3 to 3 passes, 4 to 3 fails. The show distance may be
    // zero, but the score values may not.
    FuzzSetting(data, size, &game::SettingLoaders::ParseGameSetting, [](const game::GameSetting& s) {
        return s.scoreIncreaseTimePerSeconds > 0 && s.scoreMultipleIncreasePerScoreIncreaseCount > 0 &&
               s.normalSegmentMinSequence > 0 && s.normalSegmentMinSequence <= s.normalSegmentMaxSequence &&
               s.segmentShowDistance >= 0 && Finite(s.firstSegmentPositionZ);
    });
    return 0;
}
