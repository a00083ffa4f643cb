// An RGBA8 image kept on the CPU; the renderer uploads it on first use and
// again whenever Version() changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = "");

    /// Decodes a PNG (or any format stb_image reads) from a file path.
    /// Null with `error` set when the file is missing or not an image.
    static std::shared_ptr<Texture> LoadFile(const std::string& path, std::string* error);
    /// Decodes image bytes held in memory; null with `error` set on garbage.
    static std::shared_ptr<Texture> Decode(const uint8_t* data, size_t size, std::string_view name,
                                           std::string* error);
    /// A 1x1 texture of one colour (bytes 0..255).
    static std::shared_ptr<Texture> Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Name() const { return name_; }
    /// Rows from the top, 4 bytes per pixel.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    std::vector<uint8_t>& MutablePixels() { return pixels_; }
    void MarkChanged() { ++version_; }
    uint64_t Version() const { return version_; }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    std::string name_;
    uint64_t version_ = 1;
};

}  // namespace engine
