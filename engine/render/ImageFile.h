// Writing images to disk (screenshots).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ImageFile {
public:
    /// Writes RGBA rows from the top as PNG. False with `error` set on failure.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                         std::string* error);
};

}  // namespace engine
