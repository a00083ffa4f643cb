#include "engine/audio/SampleEdit.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
using engine::kPi;
}

int SampleEdit::Frames(float seconds, int sampleRate) {
    return seconds > 0 ? static_cast<int>(seconds * static_cast<float>(sampleRate) + 0.5f) : 0;
}

void SampleEdit::FadeEdges(std::vector<float>& s, float inSeconds, float outSeconds, int sampleRate) {
    int n = static_cast<int>(s.size());
    int in = std::min(Frames(inSeconds, sampleRate), n), out = std::min(Frames(outSeconds, sampleRate), n);
    for (int i = 0; i < in; ++i) s[i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / in);
    // The last frame lands on zero exactly.
    for (int i = 0; i < out; ++i) s[n - 1 - i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / out);
}

void SampleEdit::Normalize(std::vector<float>& s, float peak) {
    float p = Peak(s);
    if (p <= 0) return;
    float k = peak / p;
    for (float& x : s) x *= k;
}

void SampleEdit::MakeLoop(std::vector<float>& s, float seconds, int sampleRate) {
    int n = static_cast<int>(s.size());
    int x = std::min(Frames(seconds, sampleRate), n / 2);
    if (x <= 0) return;
    int body = n - x;
    // The dropped tail fades out over the head as the head fades in, so the
    // wrap from the body's end back to its start is continuous.
    for (int i = 0; i < x; ++i) {
        float t = static_cast<float>(i) / x;
        float in = std::sin(0.5f * kPi * t), out = std::cos(0.5f * kPi * t);
        s[i] = s[i] * in + s[body + i] * out;
    }
    s.resize(body);
}

float SampleEdit::Peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

}  // namespace engine
