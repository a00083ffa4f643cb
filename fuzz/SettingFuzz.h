// One harness per setting record: each includes this with its parser and
// the promises its record keeps whatever the file says.
#pragma once

#include "fuzz/FuzzSupport.h"
#include "game/data/SettingLoaders.h"

#include <cmath>
#include <string>

namespace curlwood::fuzz {

inline bool Finite(float f) {
    return std::isfinite(f);
}
inline bool Finite(const engine::Vector3& v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}

/// Parses `data` with `parse`; a record that came back must pass `sound`,
/// a refusal must say why.
template <typename Parse, typename Sound>
void FuzzSetting(const uint8_t* data, size_t size, Parse parse, Sound sound) {
    QuietLog log;
    std::string error;
    auto record = parse("Assets/Game/Setting/Fuzz.asset", Bytes(data, size), error);
    if (record)
        Check(sound(*record), "an unsound record");
    else
        Check(!error.empty(), "a refusal without a reason");
}

}  // namespace curlwood::fuzz
