// Deterministic white noise for synthesis: a xorshift generator with its own
// seed, so an effect comes out the same bytes on every start and machine.
#pragma once

#include <cstdint>

namespace engine {

class Noise {
public:
    explicit Noise(uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}

    /// Uniform in [-1, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
    /// Uniform in [0, 1).
    float Next01() { return 0.5f * (Next() + 1.0f); }

private:
    uint32_t state_;
};

}  // namespace engine
