// curlwood-icon OUTDIR: the menu icon, drawn from the game's own colours.
// One list of filled shapes makes both the scalable SVG and every PNG size,
// so the two can never show different pictures:
//   OUTDIR/curlwood.svg
//   OUTDIR/<N>x<N>/curlwood.png   for N in 48 64 128 256 512
// A curled shaving seen end-on above a pared stick, the shovel's blade at the
// roll's foot, on a sky-and-grass tile.
#include "engine/render/ImageFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Point {
    double x, y;
};
struct Rgb {
    double r, g, b;
};
// Nonzero-winding polygons, in a 256-unit square with y down (as SVG has it).
struct Shape {
    Rgb color;
    std::vector<Point> points;
};

constexpr double kPi = 3.14159265358979323846;
constexpr double kBox = 256;

// The materials' colours (assets/Game/Material/*.mat).
constexpr Rgb kSky{0.55, 0.78, 0.94};
constexpr Rgb kGrass{0.47, 0.78, 0.33};
constexpr Rgb kBark{0.60, 0.38, 0.20};
constexpr Rgb kBand{0.42, 0.25, 0.12};
constexpr Rgb kPared{0.98, 0.84, 0.60};
constexpr Rgb kRollInside{0.98, 0.86, 0.66};
constexpr Rgb kRollSide{0.86, 0.66, 0.42};
constexpr Rgb kRollOutside{0.93, 0.76, 0.52};
constexpr Rgb kSteel{0.74, 0.76, 0.80};
constexpr Rgb kSteelDark{0.52, 0.54, 0.58};
constexpr Rgb kHandle{0.66, 0.43, 0.22};
constexpr Rgb kGrip{0.84, 0.16, 0.12};

void Arc(std::vector<Point>& out, Point c, double r, double from, double to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        double a = from + (to - from) * i / steps;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

// The tile's outline below `top` (whole tile when top is at or above its edge).
std::vector<Point> TileBelow(double top) {
    const double lo = 8, hi = 248, r = 44;
    std::vector<Point> p;
    if (top <= lo) {
        Arc(p, {lo + r, lo + r}, r, kPi, 1.5 * kPi, 12);
        Arc(p, {hi - r, lo + r}, r, 1.5 * kPi, 2 * kPi, 12);
    } else {
        p.push_back({lo, top});
        p.push_back({hi, top});
    }
    Arc(p, {hi - r, hi - r}, r, 0, 0.5 * kPi, 12);
    Arc(p, {lo + r, hi - r}, r, 0.5 * kPi, kPi, 12);
    return p;
}

std::vector<Point> Circle(Point c, double r) {
    std::vector<Point> p;
    Arc(p, c, r, 0, 2 * kPi, 72);
    p.pop_back();
    return p;
}

// A band of `width` along a polyline (its two sides joined at the ends).
std::vector<Point> Band(const std::vector<Point>& line, const std::vector<double>& width) {
    std::vector<Point> left, right;
    for (size_t i = 0; i < line.size(); ++i) {
        Point a = line[i == 0 ? 0 : i - 1], b = line[i + 1 < line.size() ? i + 1 : i];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        double nx = -dy / len, ny = dx / len, h = width[i] * 0.5;
        left.push_back({line[i].x + nx * h, line[i].y + ny * h});
        right.push_back({line[i].x - nx * h, line[i].y - ny * h});
    }
    std::reverse(right.begin(), right.end());
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

std::vector<Shape> Picture() {
    std::vector<Shape> s;
    s.push_back({kSky, TileBelow(0)});
    s.push_back({kGrass, TileBelow(188)});
    // The stick across the tile: bark, its dark band, and the pared groove on top.
    s.push_back({kBark, {{8, 158}, {248, 158}, {248, 196}, {8, 196}}});
    s.push_back({kBand, {{8, 188}, {248, 188}, {248, 196}, {8, 196}}});
    s.push_back({kPared, {{8, 158}, {176, 158}, {176, 168}, {8, 168}}});

    // The roll end-on: a light disc, the wound shaving as a darker spiral
    // thickening outwards, and the outer face's rim.
    const Point c{104, 96};
    const double turns = 3.25, r0 = 7, r1 = 60;
    std::vector<Point> spiral;
    std::vector<double> width;
    const int steps = 240;
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps, a = t * turns * 2 * kPi;
        double r = r0 + (r1 - r0) * t;
        spiral.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        width.push_back(2.5 + 5.5 * t);
    }
    s.push_back({kRollSide, Circle(c, r1 + 8)});
    s.push_back({kRollOutside, Circle(c, r1 + 5)});
    s.push_back({kRollInside, Circle(c, r1 - 1)});
    s.push_back({kRollSide, Band(spiral, width)});
    // The shaving's tail, still joined to the groove where the blade lifts it.
    s.push_back({kRollOutside, {{c.x + r1 - 2, c.y + 8}, {c.x + r1 + 5, c.y + 2}, {182, 158}, {168, 158}}});

    // The shovel: blade on the stick's top, handle up and back, red grip.
    s.push_back({kSteelDark, {{160, 160}, {196, 160}, {206, 122}, {176, 114}}});
    s.push_back({kSteel, {{164, 156}, {193, 156}, {201, 124}, {178, 118}}});
    s.push_back({kHandle, Band({{190, 121}, {226, 34}}, {11, 11})});
    s.push_back({kGrip, Band({{222, 44}, {234, 16}}, {17, 17})});
    return s;
}

std::string Hex(const Rgb& c) {
    auto b = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
    return out;
}

bool WriteSvg(const std::filesystem::path& path, const std::vector<Shape>& shapes) {
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
        << "  <title>Curlwood</title>\n";
    char num[32];
    for (const Shape& shape : shapes) {
        out << "  <path fill=\"" << Hex(shape.color) << "\" d=\"";
        for (size_t i = 0; i < shape.points.size(); ++i) {
            std::snprintf(num, sizeof num, "%s%.2f %.2f", i == 0 ? "M" : " L", shape.points[i].x,
                          shape.points[i].y);
            out << num;
        }
        out << " Z\"/>\n";
    }
    out << "</svg>\n";
    return static_cast<bool>(out.flush());
}

// Scan conversion with 16 rows per pixel and exact coverage across each row,
// composited shape over shape in order.
std::vector<uint8_t> Raster(const std::vector<Shape>& shapes, int size) {
    const int sub = 16;
    const double scale = size / kBox;
    std::vector<double> rgb(static_cast<size_t>(size) * size * 3, 0.0), alpha(static_cast<size_t>(size) * size, 0.0);
    std::vector<double> cover(static_cast<size_t>(size) * size);
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> xs;
    for (const Shape& shape : shapes) {
        std::fill(cover.begin(), cover.end(), 0.0);
        const auto& p = shape.points;
        for (int row = 0; row < size * sub; ++row) {
            double y = (row + 0.5) / sub;
            xs.clear();
            for (size_t i = 0; i < p.size(); ++i) {
                Point a{p[i].x * scale, p[i].y * scale}, b{p[(i + 1) % p.size()].x * scale,
                                                           p[(i + 1) % p.size()].y * scale};
                if ((a.y <= y) == (b.y <= y)) continue;
                double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
                xs.push_back({x, b.y > a.y ? 1 : -1});
            }
            std::sort(xs.begin(), xs.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
            int winding = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                winding += xs[i].dir;
                if (winding == 0) continue;
                double x0 = std::clamp(xs[i].x, 0.0, static_cast<double>(size));
                double x1 = std::clamp(xs[i + 1].x, 0.0, static_cast<double>(size));
                double* line = &cover[static_cast<size_t>(row / sub) * size];
                for (int px = static_cast<int>(x0); px < size && px < x1; ++px) {
                    double inside = std::min<double>(px + 1, x1) - std::max<double>(px, x0);
                    if (inside > 0) line[px] += inside / sub;
                }
            }
        }
        for (size_t i = 0; i < cover.size(); ++i) {
            double a = std::min(cover[i], 1.0);
            if (a <= 0) continue;
            rgb[i * 3 + 0] = shape.color.r * a + rgb[i * 3 + 0] * (1 - a);
            rgb[i * 3 + 1] = shape.color.g * a + rgb[i * 3 + 1] * (1 - a);
            rgb[i * 3 + 2] = shape.color.b * a + rgb[i * 3 + 2] * (1 - a);
            alpha[i] = a + alpha[i] * (1 - a);
        }
    }
    // Colours so far are premultiplied by coverage; PNG wants them straight.
    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        double a = alpha[i];
        for (int k = 0; k < 3; ++k)
            out[i * 4 + k] = static_cast<uint8_t>(std::lround(std::clamp(a > 0 ? rgb[i * 3 + k] / a : 0.0, 0.0, 1.0) * 255));
        out[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: curlwood-icon OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::vector<Shape> shapes = Picture();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !WriteSvg(dir / "curlwood.svg", shapes)) {
        std::fprintf(stderr, "curlwood-icon: cannot write %s\n", (dir / "curlwood.svg").c_str());
        return 1;
    }
    for (int size : {48, 64, 128, 256, 512}) {
        std::filesystem::path folder = dir / (std::to_string(size) + "x" + std::to_string(size));
        std::filesystem::create_directories(folder, ec);
        std::string error;
        if (ec || !engine::ImageFile::WritePng((folder / "curlwood.png").string(), size, size, Raster(shapes, size),
                                               &error)) {
            std::fprintf(stderr, "curlwood-icon: cannot write %s: %s\n", (folder / "curlwood.png").c_str(),
                         ec ? ec.message().c_str() : error.c_str());
            return 1;
        }
    }
    return 0;
}
