/*
 * Turns a frequency, a q and a sample rate into filter coefficients. The sample history kept by
 * Process is left alone, so a retune carries on from it.
 */
#include "engine/audio/Biquad.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
using engine::kPi;

// The angle of `hz`, kept below Nyquist so a sweep cannot blow the filter up.
float Omega(float hz, int sampleRate) {
    // At 48 kHz the ceiling is 23520 Hz, so a request for 30000 lands there.
    float nyquist = 0.5f * static_cast<float>(sampleRate);
    return 2.0f * kPi * std::clamp(hz, 1.0f, 0.98f * nyquist) / static_cast<float>(sampleRate);
}
}  // namespace

// Dividing by a0 once here spares Process a division per sample.
void Biquad::Set(float b0, float b1, float b2, float a0, float a1, float a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::SetBandPass(float hz, float q, int sampleRate) {
    // The floor on q keeps alpha finite when q is zero or negative.
    float w = Omega(hz, sampleRate), alpha = std::sin(w) / (2.0f * std::max(q, 0.05f));
    // Unity gain at the centre.
    Set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
}

void Biquad::SetLowPass(float hz, float q, int sampleRate) {
    float w = Omega(hz, sampleRate), alpha = std::sin(w) / (2.0f * std::max(q, 0.05f)), c = std::cos(w);
    // The b terms sum to the a terms, giving unity gain at 0 Hz.
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetHighPass(float hz, float q, int sampleRate) {
    float w = Omega(hz, sampleRate), alpha = std::sin(w) / (2.0f * std::max(q, 0.05f)), c = std::cos(w);
    Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

}  // namespace engine
