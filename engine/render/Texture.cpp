#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <fstream>
#include <iterator>

namespace engine {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(width), height_(height), pixels_(std::move(rgba)), name_(std::move(name)) {
    if (width_ < 0 || height_ < 0 || pixels_.size() != static_cast<size_t>(width_) * height_ * 4) {
        // A size mismatch would read past the pixels on upload: fall back to one magenta pixel.
        width_ = height_ = 1;
        pixels_ = {255, 0, 255, 255};
    }
}

std::shared_ptr<Texture> Texture::Decode(const uint8_t* data, size_t size, std::string_view name,
                                         std::string* error) {
    if (!data || size == 0 || size > 0x7fffffff) {
        if (error) *error = "image \"" + std::string(name) + "\" is empty or too large";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = "image \"" + std::string(name) + "\" cannot be decoded: " + stbi_failure_reason();
        return nullptr;
    }
    std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return std::make_shared<Texture>(w, h, std::move(rgba), std::string(name));
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "image file \"" + path + "\" cannot be opened";
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes.data(), bytes.size(), path, error);
}

std::shared_ptr<Texture> Texture::Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return std::make_shared<Texture>(1, 1, std::vector<uint8_t>{r, g, b, a}, "solid");
}

}  // namespace engine
