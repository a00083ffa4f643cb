#include "engine/render/Texture.h"

#include "engine/core/AssetPath.h"

#include <png.h>

#include <cstring>
#include <filesystem>

namespace engine {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(width), height_(height), pixels_(std::move(rgba)), name_(std::move(name)) {
    if (width_ < 0 || height_ < 0 || pixels_.size() != static_cast<size_t>(width_) * height_ * 4) {
        // A size mismatch would read past the pixels on upload: fall back to one magenta pixel.
        width_ = height_ = 1;
        pixels_ = {255, 0, 255, 255};
    }
}

namespace {

// libpng's simplified reader frees what it took when told to; this makes
// sure it is told on every way out.
struct PngImage {
    png_image image;
    PngImage() {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

// True when a chunk other than image data claims more bytes than the file
// has left: the decoder would allocate the claimed length before finding
// the end (a 120-byte file asking for 1.9 GB). A cut into the image data is
// left to the decoder, which stops at the end on its own.
bool ChunkPastTheEnd(const uint8_t* data, size_t size) {
    size_t pos = 8;
    while (pos + 8 <= size) {
        const uint32_t length = uint32_t(data[pos]) << 24 | uint32_t(data[pos + 1]) << 16 |
                                uint32_t(data[pos + 2]) << 8 | uint32_t(data[pos + 3]);
        const bool imageData = std::memcmp(data + pos + 4, "IDAT", 4) == 0;
        if (length > size - pos - 8 || size - pos - 8 - length < 4) return !imageData;
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0) return false;
        pos += size_t(length) + 12;
    }
    return false;
}

std::string Why(const png_image& image) {
    // libpng leaves its message empty on some failures.
    return image.message[0] ? std::string(image.message) : std::string("no reason given by the decoder");
}

}  // namespace

std::shared_ptr<Texture> Texture::Decode(const uint8_t* data, size_t size, std::string_view name,
                                         std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Texture> {
        if (error) *error = "image \"" + std::string(name) + "\" " + why;
        return nullptr;
    };
    if (!data || size == 0) return fail("is empty");
    if (size > kMaxFileBytes) return fail("is too large to be a texture");
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return fail("is not a PNG file");
    if (ChunkPastTheEnd(data, size)) return fail("cannot be decoded: a chunk runs past the end of the file");

    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, data, size))
        return fail("cannot be decoded: " + Why(png.image));
    // The header's word on the size is checked before a byte is taken for pixels.
    const uint32_t w = png.image.width, h = png.image.height;
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
        return fail("is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; the limit is " +
                    std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide));
    const size_t bytes = size_t(w) * h * 4;
    if (bytes > kMaxDecodedBytes)
        return fail("would take " + std::to_string(bytes >> 20) + " MiB decoded; the limit is " +
                    std::to_string(kMaxDecodedBytes >> 20) + " MiB");
    png.image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(bytes);
    if (!png_image_finish_read(&png.image, nullptr, rgba.data(), static_cast<png_int_32>(w * 4), nullptr))
        return fail("cannot be decoded: " + Why(png.image));
    return std::make_shared<Texture>(static_cast<int>(w), static_cast<int>(h), std::move(rgba),
                                     std::string(name));
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path, std::string* error) {
    std::string bytes, why;
    if (!AssetPath::ReadFile(path, kMaxFileBytes, bytes, &why)) {
        if (error) *error = "image \"" + path + "\" " + why;
        return nullptr;
    }
    return Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path, error);
}

std::shared_ptr<Texture> Texture::LoadAsset(std::string_view assetPath, std::string* error) {
    std::string bytes, why;
    if (!AssetPath::Read(assetPath, bytes, &why, kMaxFileBytes)) {
        if (error) *error = "image \"" + std::string(assetPath) + "\" " + why;
        return nullptr;
    }
    return Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), assetPath, error);
}

std::shared_ptr<Texture> Texture::LoadSprite(std::string_view assetPath, std::string* error) {
    std::string name(assetPath);
    std::string file = AssetPath::Resolve(assetPath, error);
    if (file.empty()) return nullptr;
    // Settling the name looks only at names (a link is not followed); what
    // the final name leads to is judged by the open itself.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec)) &&
        std::filesystem::exists(std::filesystem::symlink_status(file + ".png", ec)))
        name += ".png";
    return LoadAsset(name, error);
}

std::shared_ptr<Texture> Texture::Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return std::make_shared<Texture>(1, 1, std::vector<uint8_t>{r, g, b, a}, "solid");
}

}  // namespace engine
