// An RGBA8 image kept on the CPU; the renderer uploads it on first use and
// again whenever Version() changes. Image files are PNG only, decoded by
// libpng; their header is checked against the limits below before any
// pixel memory is taken, since a texture may come from a mod's folder.
#pragma once

#include "engine/core/Handle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture {
public:
    /// Largest width or height a texture file may declare.
    static constexpr uint32_t kMaxSide = 8192;
    /// Largest decoded image (RGBA8), and largest PNG file read.
    static constexpr size_t kMaxDecodedBytes = 64u * 1024 * 1024;
    static constexpr size_t kMaxFileBytes = 64u * 1024 * 1024;

    Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = "");

    /// Decodes the PNG file at `path` (a regular file, at most kMaxFileBytes).
    /// Null with `error` (naming the file) when it is missing or not a sound PNG.
    static std::shared_ptr<Texture> LoadFile(const std::string& path, std::string* error);
    /// Decodes the PNG at `assetPath`, read through AssetPath::Read (so it
    /// cannot leave the asset root); null with `error` set otherwise.
    static std::shared_ptr<Texture> LoadAsset(std::string_view assetPath, std::string* error);
    /// A UI sprite: forms name them without ".png", so the name is taken as
    /// written, or with ".png" when only that exists; the final name is then
    /// read through LoadAsset like any other.
    static std::shared_ptr<Texture> LoadSprite(std::string_view assetPath, std::string* error);
    /// Decodes PNG bytes held in memory; null with `error` (naming `name`) on
    /// anything else, on damage, and on sizes past the limits.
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
    /// What the renderer's copy on the GPU checks: a texture freed and another
    /// made at its address is not mistaken for it.
    const HandleSlot& LifeSlot() const { return life_; }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    std::string name_;
    uint64_t version_ = 1;
    HandleSlot life_;
};

}  // namespace engine
