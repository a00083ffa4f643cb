// curlwood-pngprobe: reads a PNG and answers questions about its pixels, for
// screenshot tests written in shell.
//
//   curlwood-pngprobe FILE size                         -> "W H"
//   curlwood-pngprobe FILE at X Y                       -> "R G B" (0..255, x right, y down)
//   curlwood-pngprobe FILE near R G B TOL X0 Y0 X1 Y1   -> fraction (0..1) of the pixels in
//        [X0,X1) x [Y0,Y1) whose every channel lies within TOL of R G B
//   curlwood-pngprobe FILE mean X0 Y0 X1 Y1             -> "R G B", the rectangle's mean colour
//   curlwood-pngprobe FILE wood X0 Y0 X1 Y1             -> fraction of the pixels in the
//        rectangle that look like lit or shaded wood (warm: red over green over blue,
//        clearly saturated, not near black)
//
// Exit 0 with the answer on stdout; 2 with a message for bad arguments or an
// unreadable image.
#include "engine/render/Texture.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct Image {
    int width = 0, height = 0;
    std::shared_ptr<engine::Texture> pixels;  // RGBA rows from the top
    const unsigned char* At(int x, int y) const {
        return pixels->Pixels().data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "curlwood-pngprobe: %s\n", message.c_str());
    return 2;
}

bool ParseInt(const char* text, int& out) {
    std::string_view s(text);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseInts(char** args, int count, int* out) {
    for (int i = 0; i < count; ++i)
        if (!ParseInt(args[i], out[i])) return false;
    return true;
}

// Clamps the rectangle to the image; false when nothing is left of it.
bool ClampRect(const Image& img, int& x0, int& y0, int& x1, int& y1) {
    x0 = std::clamp(x0, 0, img.width);
    x1 = std::clamp(x1, 0, img.width);
    y0 = std::clamp(y0, 0, img.height);
    y1 = std::clamp(y1, 0, img.height);
    return x0 < x1 && y0 < y1;
}

bool LooksLikeWood(const unsigned char* p) {
    int r = p[0], g = p[1], b = p[2];
    return r > 60 && r >= g && g > b && r - b > 40;
}

template <typename Test>
double Fraction(const Image& img, int x0, int y0, int x1, int y1, Test test) {
    long hits = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(img.At(x, y))) ++hits;
    return static_cast<double>(hits) / (static_cast<double>(x1 - x0) * (y1 - y0));
}

const char* kUsage =
    "usage: curlwood-pngprobe FILE size | at X Y | near R G B TOL X0 Y0 X1 Y1 | mean X0 Y0 X1 Y1 |"
    " wood X0 Y0 X1 Y1";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Fail(kUsage);
    Image img;
    std::string error;
    img.pixels = engine::Texture::LoadFile(argv[1], &error);
    if (!img.pixels) return Fail(error);
    img.width = img.pixels->Width();
    img.height = img.pixels->Height();

    std::string_view op(argv[2]);
    char** args = argv + 3;
    int n = argc - 3;
    if (op == "size" && n == 0) {
        std::printf("%d %d\n", img.width, img.height);
        return 0;
    }
    if (op == "at" && n == 2) {
        int xy[2];
        if (!ParseInts(args, 2, xy)) return Fail("at: X and Y must be whole numbers");
        if (xy[0] < 0 || xy[1] < 0 || xy[0] >= img.width || xy[1] >= img.height)
            return Fail("at: the point lies outside the " + std::to_string(img.width) + "x" +
                        std::to_string(img.height) + " image");
        const unsigned char* p = img.At(xy[0], xy[1]);
        std::printf("%d %d %d\n", p[0], p[1], p[2]);
        return 0;
    }
    if (op == "near" && n == 8) {
        int v[8];
        if (!ParseInts(args, 8, v)) return Fail("near: every argument must be a whole number");
        if (!ClampRect(img, v[4], v[5], v[6], v[7])) return Fail("near: the rectangle is empty");
        const int r = v[0], g = v[1], b = v[2], tol = v[3];
        auto close = [&](const unsigned char* p) {
            return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
        };
        std::printf("%.4f\n", Fraction(img, v[4], v[5], v[6], v[7], close));
        return 0;
    }
    if (op == "mean" && n == 4) {
        int v[4];
        if (!ParseInts(args, 4, v)) return Fail("mean: every argument must be a whole number");
        if (!ClampRect(img, v[0], v[1], v[2], v[3])) return Fail("mean: the rectangle is empty");
        double sum[3] = {0, 0, 0};
        for (int y = v[1]; y < v[3]; ++y)
            for (int x = v[0]; x < v[2]; ++x)
                for (int c = 0; c < 3; ++c) sum[c] += img.At(x, y)[c];
        double count = static_cast<double>(v[2] - v[0]) * (v[3] - v[1]);
        std::printf("%.0f %.0f %.0f\n", sum[0] / count, sum[1] / count, sum[2] / count);
        return 0;
    }
    if (op == "wood" && n == 4) {
        int v[4];
        if (!ParseInts(args, 4, v)) return Fail("wood: every argument must be a whole number");
        if (!ClampRect(img, v[0], v[1], v[2], v[3])) return Fail("wood: the rectangle is empty");
        std::printf("%.4f\n", Fraction(img, v[0], v[1], v[2], v[3], LooksLikeWood));
        return 0;
    }
    return Fail(kUsage);
}
