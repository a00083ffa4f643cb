// Cost of one 10 ms block of the mixer with every voice busy: the game's own
// effects, looping, at different pitches, while the main side keeps sending
// pitch changes (as the scrape does every frame). A block has 10 ms to be
// ready; budget_ratio is the share of that one block takes.
#include "bench/AllocCounter.h"
#include "engine/audio/Mixer.h"
#include "game/sound/SoundBank.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kBlockFrames = 480;  // 10 ms at 48 kHz
constexpr double kBlockMicroseconds = 10000.0;

void BM_Mix(benchmark::State& state) {
    const game::SoundBank& bank = game::SoundBank::Shared();
    engine::Mixer mixer(game::SoundBank::kSampleRate);
    std::vector<engine::VoiceHandle> voices;
    for (int i = 0; i < engine::Mixer::kVoiceCount; ++i) {
        auto effect = static_cast<game::SoundEffect>(i % game::kSoundEffectCount);
        voices.push_back(
            mixer.Play(bank.Get(effect), {.volume = 0.4f, .pitch = 0.8f + 0.05f * i, .loop = true}));
    }
    std::vector<float> out(kBlockFrames * engine::Mixer::kChannels);
    mixer.Mix(out.data(), kBlockFrames);  // warm

    uint64_t allocations = 0;
    int64_t blocks = 0;
    double seconds = 0;
    for (auto _ : state) {
        mixer.SetPitch(voices[0], 1.0f + 0.0001f * static_cast<float>(blocks % 1000));
        auto start = std::chrono::steady_clock::now();
        curlwood::bench::AllocScope mixing;
        mixer.Mix(out.data(), kBlockFrames);
        allocations += mixing.Count();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
        ++blocks;
    }
    double us = blocks ? seconds * 1e6 / static_cast<double>(blocks) : 0;
    state.counters["voices"] = mixer.PlayingVoiceCount();
    state.counters["us_per_block"] = us;
    state.counters["allocs_per_block"] =
        blocks ? static_cast<double>(allocations) / static_cast<double>(blocks) : 0;
    state.counters["budget_ratio"] = us / kBlockMicroseconds;
}
BENCHMARK(BM_Mix);

}  // namespace
