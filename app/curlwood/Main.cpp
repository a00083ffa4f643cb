// Curlwood's entry point. For now only the render viewer (--demo) runs.
#include "app/curlwood/Demo.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool ParseInt(const char* s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!s[0] || *end || v < 0 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseFloat(const char* s, float& out) {
    char* end = nullptr;
    float v = std::strtof(s, &end);
    if (!s[0] || *end || !(v >= 0 && v <= 1)) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    curlwood::DemoOptions o;
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", argv[i]);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--demo") demo = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--stats") o.stats = true;
        else if (a == "--screenshot") o.screenshotPath = value();
        else if (a == "--frames" || a == "--width" || a == "--height") {
            int v = 0;
            const char* s = value();
            if (!ParseInt(s, v) || (a != "--frames" && v < 16)) {
                std::fprintf(stderr, "bad value for %s: %s\n", argv[i - 1], s);
                return 2;
            }
            (a == "--frames" ? o.frames : a == "--width" ? o.width : o.height) = v;
        } else if (a == "--fixed-dt") {
            const char* s = value();
            if (!ParseFloat(s, o.fixedDt)) {
                std::fprintf(stderr, "bad value for --fixed-dt (seconds, 0..1): %s\n", s);
                return 2;
            }
        } else {
            std::fprintf(stderr, "unknown option: %s\n", argv[i]);
            return 2;
        }
    }
    if (demo) return curlwood::RunDemo(o);
    return 0;
}
