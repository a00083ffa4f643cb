// SHA-256, for identifiers that must not reveal what they were made from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
public:
    static std::array<uint8_t, 32> Digest(std::string_view bytes);
    /// Lower-case hex of the digest, 64 characters.
    static std::string HexDigest(std::string_view bytes);
};

}  // namespace engine
