// Every sound effect of the game, synthesised from a few lines of code each
// when the bank is made (no sample files): filtered noise, decaying tones and
// envelopes, each faded in and out so nothing clicks. The noise comes from
// fixed seeds, so the bank is the same samples on every start.
//
// Shared() makes the bank once per process and keeps it: the sounds are
// immutable, and the mixer holds plain pointers to those it plays.
#pragma once

#include "engine/audio/Sound.h"
#include "game/core/SoundEffect.h"

#include <array>
#include <memory>

namespace game {

class SoundBank {
public:
    static constexpr int kSampleRate = 48000;

    explicit SoundBank(int sampleRate = kSampleRate);

    /// The bank of the whole program, made on first use.
    static const SoundBank& Shared();

    /// Never null for an effect below Count.
    const std::shared_ptr<const engine::Sound>& Get(SoundEffect effect) const;
    /// The effect whose sound is `sound`; Count when none.
    SoundEffect Find(const engine::Sound* sound) const;
    static const char* Name(SoundEffect effect);

private:
    std::array<std::shared_ptr<const engine::Sound>, kSoundEffectCount> sounds;
};

}  // namespace game
