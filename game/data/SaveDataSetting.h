// How the saved game is scrambled on disk outside editor mode. The key's
// default is fixed for good: files written with it must stay readable by
// every later version, so never change these bytes.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct SaveDataSetting {
    std::array<uint8_t, 5> encryptionBytes{0x6B, 0xD2, 0x3F, 0x91, 0x4C};
};

}  // namespace game
