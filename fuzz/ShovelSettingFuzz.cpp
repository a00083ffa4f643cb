// ShovelSetting files.
#include "fuzz/SettingFuzz.h"

using namespace curlwood::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetting(data, size, &game::SettingLoaders::ParseShovelSetting, [](const game::ShovelSetting& s) {
        // A speed of zero is accepted but a flicker interval of zero is not. The throw values may
        // have either sign if finite.
        return s.invincibleFlickerInterval > 0 && Finite(s.invincibleFlickerInterval) && s.moveSpeed >= 0 &&
               Finite(s.throwVelocity) && Finite(s.throwTorqueForce);
    });
    return 0;
}
