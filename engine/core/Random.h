// Seeded random numbers. One global stream (Random) that --seed fixes for a
// repeatable run, and RandomGenerator for code that wants its own stream.
#pragma once

#include <cstdint>

namespace engine {

/// xoshiro128** : small, fast, the same sequence on every compiler.
class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextUInt();
    /// [min, maxExclusive); answers min when the range is empty.
    int Range(int min, int maxExclusive);
    /// [min, max], both ends reachable.
    float Range(float min, float max);
    /// [0, 1], both ends reachable.
    float Value();

private:
    uint32_t s_[4];
};

class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int min, int maxExclusive);
    static float Range(float min, float max);
    static float Value();
    static RandomGenerator& Global();
};

/// A seed nobody chose: the system's entropy, mixed with the clock in case
/// that source is a fixed sequence (some platforms' random_device is).
uint32_t EntropySeed();

}  // namespace engine
