// How the report-data file is scrambled on disk. The key's default is fixed
// for good: files written with it must stay readable by every later
// version, so never change these bytes. A file written with another key
// reads as damaged.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct ReportDataSetting {
    std::array<uint8_t, 6> encryptionBytes{0x3A, 0x9E, 0x51, 0xC7, 0x0D, 0xB4};
};

}  // namespace game
