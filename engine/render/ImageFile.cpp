/*
 * Checks that the buffer covers the whole image, then hands it to stb as tightly packed four-byte
 * pixels.
 */
#include "engine/render/ImageFile.h"

#include <stb/stb_image_write.h>

namespace engine {

bool ImageFile::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                         std::string* error) {
    // The cast makes the product size_t, so large dimensions do not overflow int. Surplus bytes
    // are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        if (error) *error = "no image to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

}  // namespace engine
