/*
 * Produces repeatable pseudo-random numbers from four 32-bit words of state, which Seed fills from
 * one number. Integer and float draws all go through NextUInt, so each moves the sequence on by
 * one step. The static Random functions share a single generator, so a draw by one caller changes
 * what the next one gets.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace engine {

namespace {
// Advances x in place, so repeated calls on one variable give different words.
uint32_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void RandomGenerator::Seed(uint32_t seed) {
    uint64_t x = seed;
    for (auto& s : s_) s = SplitMix(x);
    // An all-zero state would only ever step to itself and yield zeros.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomGenerator::NextUInt() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int RandomGenerator::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first, since max - min can overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // multiply-shift keeps the bias far below anything a game can notice
    uint64_t r = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    // r stays below span, so maxExclusive is never returned: with span 6, a draw of 0x80000000
    // gives 3.
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r));
}

float RandomGenerator::Value() {
    // 24 random bits over 2^24 - 1 so that 1.0 is reachable
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomGenerator::Range(float min, float max) { return min + (max - min) * Value(); }

RandomGenerator& Random::Global() {
    static RandomGenerator g(0x43757277u);
    return g;
}
void Random::InitState(uint32_t seed) { Global().Seed(seed); }
int Random::Range(int min, int maxExclusive) { return Global().Range(min, maxExclusive); }
float Random::Range(float min, float max) { return Global().Range(min, max); }
float Random::Value() { return Global().Value(); }

uint32_t EntropySeed() {
    uint64_t x = 0;
    try {
        std::random_device device;
        x = (static_cast<uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // no entropy source: the clock alone still differs between launches
    }
    x ^= static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // The mix spreads clock differences in the low bits over the whole result.
    return SplitMix(x);
}

}  // namespace engine
