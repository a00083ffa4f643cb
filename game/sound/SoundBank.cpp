/*
 * Renders the effects sample by sample into float buffers and hands them out by effect. The
 * constructor runs one recipe per effect; most recipes layer decaying tones and filtered noise
 * bursts into a Synth, while the scrape, the throw and the revive sweep compute their samples
 * directly. Finish then sets the peak, fades the edges and gives the buffer away, except for the
 * scrape, which is made into a loop instead. The results sit in an array indexed by the effect's
 * enum value, which lookups in both directions rely on.
 */
#include "game/sound/SoundBank.h"

#include "engine/audio/Biquad.h"
#include "engine/audio/Noise.h"
#include "engine/audio/SampleEdit.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

using Buffer = std::vector<float>;
using engine::Biquad;
using engine::Noise;
using engine::SampleEdit;

using engine::kPi;
using engine::kTwoPi;

enum class Filter { Band, Low, High };

// A decaying tone: a sine from `start`, rising over `attack`, then falling
// by e every `decay` seconds; `hzEnd` > 0 glides there over `glide` seconds.
struct Tone {
    // Times are in seconds and `decay` is a divisor, so it must not be zero. With `hzEnd` left at
    // 0 the pitch stays at `hz`.
    float start = 0, hz = 440, amp = 1, attack = 0.002f, decay = 0.2f;
    float hzEnd = 0, glide = 0.1f;
};

// A burst of filtered noise shaped like a Tone.
struct Burst {
    // Recipes name only the fields they change, so a changed default here alters each sound that
    // leaves that field out.
    float start = 0, amp = 1, attack = 0.001f, decay = 0.05f;
    Filter filter = Filter::Band;
    float hz = 1000, q = 1;
    uint32_t seed = 1;
};

// Layers are summed into one buffer, so they may overlap freely and exceed 1 until Finish rescales
// the whole.
class Synth {
public:
    Synth(int rate, float seconds)
        : rate(rate), b(static_cast<size_t>(SampleEdit::Frames(seconds, rate)), 0.0f) {}

    float T(size_t i) const { return static_cast<float>(i) / static_cast<float>(rate); }
    // A negative time lands on the first sample instead of wrapping to a huge index; one past the
    // end makes the Add loops do nothing.
    size_t At(float seconds) const {
        return static_cast<size_t>(std::max(0, SampleEdit::Frames(seconds, rate)));
    }
    // With attack 0.002 and decay 0.2, u = 0.001 gives 0.5, u = 0.002 gives 1 and u = 0.202 gives
    // about 0.37.
    static float Envelope(float u, float attack, float decay) {
        return u < attack ? u / attack : std::exp(-(u - attack) / decay);
    }

    // The phase is summed step by step because the frequency may change on the way; computing it
    // from time times the current frequency would bend a glide to wrong pitches.
    void Add(const Tone& t) {
        float phase = 0;
        for (size_t i = At(t.start); i < b.size(); ++i) {
            float u = T(i) - t.start, env = Envelope(u, t.attack, t.decay);
            // The tail is dropped below 1e-4, about 9.2 decays after the attack. The test on the
            // attack matters: the envelope also starts near zero, and would otherwise end the tone
            // at once.
            if (u > t.attack && env < 1e-4f) break;
            float hz = t.hz;
            // The glide moves by equal ratios, not equal steps: 95 to 42 Hz over 0.3 s passes 63
            // Hz at 0.15 s, where a straight line would give 68.5. The min holds the final pitch
            // afterwards.
            if (t.hzEnd > 0) hz = t.hz * std::pow(t.hzEnd / t.hz, std::min(1.0f, u / t.glide));
            phase += kTwoPi * hz / static_cast<float>(rate);
            b[i] += t.amp * env * std::sin(phase);
        }
    }

    // Noise and filter are made afresh for each burst, so layers do not disturb one another; two
    // bursts with the same seed would get the same noise.
    void Add(const Burst& x) {
        Noise noise(x.seed);
        Biquad f;
        SetFilter(f, x.filter, x.hz, x.q);
        for (size_t i = At(x.start); i < b.size(); ++i) {
            float u = T(i) - x.start, env = Envelope(u, x.attack, x.decay);
            if (u > x.attack && env < 1e-4f) break;
            b[i] += x.amp * env * f.Process(noise.Next());
        }
    }

    void SetFilter(Biquad& f, Filter type, float hz, float q) const {
        if (type == Filter::Band) f.SetBandPass(hz, q, rate);
        if (type == Filter::Low) f.SetLowPass(hz, q, rate);
        if (type == Filter::High) f.SetHighPass(hz, q, rate);
    }

    // Must be the last call on a Synth, since it moves the buffer out. The peak is set before the
    // fades, so a sound that peaks inside a fade ends up quieter than `peak`.
    std::shared_ptr<const engine::Sound> Finish(const char* name, float peak, float fadeIn, float fadeOut) {
        SampleEdit::Normalize(b, peak);
        SampleEdit::FadeEdges(b, fadeIn, fadeOut, rate);
        return engine::Sound::Make(name, rate, std::move(b));
    }

    int rate;
    Buffer b;
};

// Wood under the blade: two bands of noise (the bite and the hiss) with a
// grainy flutter, looped without a seam. The mixer's pitch lifts it as the
// roll grows.
std::shared_ptr<const engine::Sound> Scrape(int rate) {
    // Finish is not used here: its edge fades would be heard as a dip at each repeat of the loop.
    Synth s(rate, 1.4f);
    Noise noise(11), grain(12);
    Biquad bite, hiss, rumble, flutter;
    bite.SetBandPass(1900, 1.1f, rate);
    hiss.SetBandPass(5200, 2.0f, rate);
    rumble.SetLowPass(260, 0.7f, rate);
    flutter.SetLowPass(38, 0.7f, rate);
    for (size_t i = 0; i < s.b.size(); ++i) {
        // One noise sample feeds all three filters. They carry memory from sample to sample, so
        // each must run exactly once per step.
        float n = noise.Next();
        // The wood's grain: a slow random wobble of the level.
        float chatter = 0.7f + 2.2f * flutter.Process(grain.Next());
        // The floor keeps the grain from silencing the scrape or flipping its sign: a flutter of
        // -0.3 gives a chatter of 0.04, raised to 0.2. The rumble stays outside it and keeps a
        // steady level.
        s.b[i] =
            std::max(0.2f, chatter) * (bite.Process(n) + 0.35f * hiss.Process(n)) + 0.5f * rumble.Process(n);
    }
    SampleEdit::MakeLoop(s.b, 0.2f, rate);
    SampleEdit::Normalize(s.b, 0.8f);
    return engine::Sound::Make("scrape", rate, std::move(s.b));
}

// Air past a flying roll: noise through a band that sweeps up and back down
// under a smooth swell.
std::shared_ptr<const engine::Sound> Throw(int rate) {
    const float length = 0.5f;
    Synth s(rate, length);
    Noise noise(21);
    Biquad band;
    for (size_t i = 0; i < s.b.size(); ++i) {
        float u = s.T(i) / length, swell = std::sin(kPi * u);
        // The band's centre runs from 450 Hz to 2150 Hz at the middle and back. As u stays below
        // 1, the swell is not negative, which the fractional power in the next line needs.
        band.SetBandPass(450 + 1700 * swell * swell, 1.6f, rate);
        s.b[i] = std::pow(swell, 1.6f) * band.Process(noise.Next());
    }
    return s.Finish("throw", 0.8f, 0.005f, 0.03f);
}

// A wall coming down: a low thump that drops in pitch, a rumble of crumbling
// masonry, and bricks knocking apart in the first half second.
std::shared_ptr<const engine::Sound> WallSmash(int rate) {
    Synth s(rate, 1.1f);
    s.Add(
        Tone{.start = 0, .hz = 95, .amp = 1.0f, .attack = 0.003f, .decay = 0.2f, .hzEnd = 42, .glide = 0.3f});
    s.Add(Burst{.amp = 1.2f,
                .attack = 0.002f,
                .decay = 0.32f,
                .filter = Filter::Low,
                .hz = 700,
                .q = 0.8f,
                .seed = 31});
    s.Add(Burst{.amp = 0.5f,
                .attack = 0.001f,
                .decay = 0.05f,
                .filter = Filter::Band,
                .hz = 2400,
                .q = 0.9f,
                .seed = 32});
    // Times and pitches have their own generator. An extra draw in the loop would shift all the
    // bricks after it.
    Noise when(33);
    for (int k = 0; k < 14; ++k) {
        // The power crowds the bricks towards the start: a draw of 0.5 gives 0.18 s instead of
        // 0.28.
        float t = 0.03f + 0.5f * std::pow(when.Next01(), 1.7f);
        float hz = 1100 + 1800 * when.Next01();
        s.Add(
            Burst{.start = t, .amp = 0.45f * (1.0f - t), .decay = 0.018f, .hz = hz, .q = 5, .seed = 40u + k});
        s.Add(Tone{.start = t, .hz = hz * 0.5f, .amp = 0.12f, .attack = 0.001f, .decay = 0.03f});
    }
    return s.Finish("wall smash", 0.9f, 0.002f, 0.08f);
}

// A block splitting: a sharp crack, the hollow knock of the wood, splinters.
std::shared_ptr<const engine::Sound> BlockSmash(int rate) {
    Synth s(rate, 0.6f);
    s.Add(Burst{.amp = 1.0f, .attack = 0.0008f, .decay = 0.035f, .hz = 1600, .q = 0.8f, .seed = 51});
    s.Add(Tone{.hz = 380, .amp = 0.6f, .attack = 0.001f, .decay = 0.09f});
    s.Add(Tone{.hz = 610, .amp = 0.4f, .attack = 0.001f, .decay = 0.07f});
    s.Add(Tone{.hz = 1150, .amp = 0.25f, .attack = 0.001f, .decay = 0.04f});
    s.Add(Tone{.hz = 130, .amp = 0.5f, .attack = 0.002f, .decay = 0.08f, .hzEnd = 80, .glide = 0.1f});
    Noise when(52);
    for (int k = 0; k < 6; ++k) {
        // Splinters fall between 0.03 and 0.31 s, leaving time for the last to die away before the
        // 0.6 s end.
        float t = 0.03f + 0.28f * when.Next01();
        s.Add(Burst{.start = t,
                    .amp = 0.3f,
                    .decay = 0.012f,
                    .hz = 3000 + 2500 * when.Next01(),
                    .q = 5,
                    .seed = 60u + k});
    }
    return s.Finish("block smash", 0.85f, 0.001f, 0.05f);
}

// One brick knocking: a short clay knock and a click.
std::shared_ptr<const engine::Sound> BrickClatter(int rate) {
    // The buffer ends before the lowest tone reaches the cut-off in Add; it is still at about
    // 0.005 there, and the closing fade takes it to zero.
    Synth s(rate, 0.16f);
    s.Add(Tone{.hz = 850, .amp = 0.6f, .attack = 0.0008f, .decay = 0.03f});
    s.Add(Tone{.hz = 1370, .amp = 0.4f, .attack = 0.0008f, .decay = 0.022f});
    s.Add(Tone{.hz = 2300, .amp = 0.25f, .attack = 0.0008f, .decay = 0.015f});
    s.Add(Burst{.amp = 0.6f, .attack = 0.0005f, .decay = 0.008f, .hz = 2600, .q = 1.5f, .seed = 71});
    return s.Finish("brick clatter", 0.7f, 0.0008f, 0.02f);
}

// A metal ring of one note with its bright overtones.
void Bell(Synth& s, float start, float hz, float amp, float decay) {
    s.Add(Tone{.start = start, .hz = hz, .amp = amp, .attack = 0.0015f, .decay = decay});
    s.Add(Tone{.start = start, .hz = hz * 2.0f, .amp = 0.3f * amp, .attack = 0.0015f, .decay = 0.6f * decay});
    // The 2.76 ratio is not a whole multiple, which gives the metallic colour. Higher partials die
    // sooner, so the ring mellows as it fades.
    s.Add(
        Tone{.start = start, .hz = hz * 2.76f, .amp = 0.18f * amp, .attack = 0.0015f, .decay = 0.3f * decay});
}

// The classic coin: a short note and a longer one a fourth above.
std::shared_ptr<const engine::Sound> CoinPick(int rate) {
    Synth s(rate, 0.45f);
    Bell(s, 0, 987.77f, 0.7f, 0.045f);
    // Enters while the first note is still at about a fifth of its level, so the two run together
    // without a gap.
    Bell(s, 0.07f, 1318.51f, 0.8f, 0.15f);
    return s.Finish("coin pick", 0.7f, 0.001f, 0.05f);
}

// A lid popping open, then a quick rising arpeggio and a sparkle.
std::shared_ptr<const engine::Sound> BonusBox(int rate) {
    Synth s(rate, 0.9f);
    s.Add(Tone{.hz = 300, .amp = 0.6f, .attack = 0.001f, .decay = 0.05f, .hzEnd = 180, .glide = 0.05f});
    s.Add(Burst{.amp = 0.5f, .decay = 0.025f, .filter = Filter::Low, .hz = 1400, .q = 0.8f, .seed = 81});
    const float notes[] = {1046.5f, 1318.51f, 1567.98f, 2093.0f};
    // Notes start at 0.06, 0.12, 0.18 and 0.24 s, and the last rings longest.
    for (int k = 0; k < 4; ++k) Bell(s, 0.06f + 0.06f * k, notes[k], 0.5f, k == 3 ? 0.3f : 0.12f);
    s.Add(Burst{.start = 0.22f,
                .amp = 0.12f,
                .attack = 0.03f,
                .decay = 0.2f,
                .filter = Filter::High,
                .hz = 6500,
                .q = 0.7f,
                .seed = 82});
    return s.Finish("bonus box", 0.75f, 0.001f, 0.08f);
}

// Steel giving way: an inharmonic clang with a slight beat, a crunch, a thud,
// and a falling groan.
std::shared_ptr<const engine::Sound> ShovelBreak(int rate) {
    Synth s(rate, 1.2f);
    const float ratio[] = {1.0f, 2.32f, 3.87f, 5.4f};
    const float amp[] = {0.6f, 0.45f, 0.3f, 0.2f};
    const float decay[] = {0.5f, 0.35f, 0.25f, 0.15f};
    for (int k = 0; k < 4; ++k) {
        s.Add(Tone{.hz = 440 * ratio[k], .amp = amp[k], .attack = 0.001f, .decay = decay[k]});
        // The twin 3 Hz higher makes each partial beat three times a second. At half the level it
        // never cancels its partner: 0.6 and 0.3 swing between 0.9 and 0.3.
        s.Add(Tone{.hz = 440 * ratio[k] + 3.0f, .amp = 0.5f * amp[k], .attack = 0.001f, .decay = decay[k]});
    }
    s.Add(Burst{.amp = 0.9f, .attack = 0.0008f, .decay = 0.06f, .hz = 2000, .q = 0.7f, .seed = 91});
    s.Add(Tone{.hz = 110, .amp = 0.7f, .attack = 0.002f, .decay = 0.12f, .hzEnd = 60, .glide = 0.15f});
    s.Add(Tone{.start = 0.08f,
               .hz = 330,
               .amp = 0.25f,
               .attack = 0.03f,
               .decay = 0.35f,
               .hzEnd = 160,
               .glide = 0.6f});
    return s.Finish("shovel break", 0.9f, 0.001f, 0.1f);
}

// A bright rising sweep with a vibrato and a shimmer on top.
std::shared_ptr<const engine::Sound> Revive(int rate) {
    const float length = 0.9f;
    Synth s(rate, length);
    Noise noise(101);
    Biquad air;
    air.SetHighPass(5000, 0.7f, rate);
    float phase = 0;
    for (size_t i = 0; i < s.b.size(); ++i) {
        float t = s.T(i), u = std::min(1.0f, t / 0.6f);
        // Climbs from 330 to 990 Hz in 0.6 s by equal ratios, passing about 572 Hz halfway; the
        // vibrato sways it 1.5% either way, six times a second.
        float hz = 330 * std::pow(3.0f, u) * (1 + 0.015f * std::sin(kTwoPi * 6 * t));
        phase += kTwoPi * hz / static_cast<float>(rate);
        // Rises over 0.05 s, holds until the sweep tops out at 0.6 s, then decays to about 0.08 by
        // the end, where Finish fades the rest.
        float env = std::min(1.0f, t / 0.05f) * (t < 0.6f ? 1.0f : std::exp(-(t - 0.6f) / 0.12f));
        s.b[i] = env * (std::sin(phase) + 0.3f * std::sin(2 * phase) + 0.25f * air.Process(noise.Next()));
    }
    return s.Finish("revive", 0.7f, 0.005f, 0.08f);
}

// A soft square-ish note: odd harmonics, gently.
void Note(Synth& s, float start, float hz, float amp, float decay) {
    s.Add(Tone{.start = start, .hz = hz, .amp = amp, .attack = 0.006f, .decay = decay});
    s.Add(Tone{.start = start, .hz = 3 * hz, .amp = amp / 3, .attack = 0.006f, .decay = 0.6f * decay});
    // A true square wave would have a fifth here; the weaker sixth and the shorter decay keep the
    // note soft.
    s.Add(Tone{.start = start, .hz = 5 * hz, .amp = amp / 6, .attack = 0.006f, .decay = 0.4f * decay});
}

// Up the major chord, then the chord rings out.
std::shared_ptr<const engine::Sound> LevelPassed(int rate) {
    Synth s(rate, 1.5f);
    const float c5 = 523.25f, e5 = 659.26f, g5 = 783.99f, c6 = 1046.5f;
    Note(s, 0.0f, c5, 0.5f, 0.15f);
    Note(s, 0.12f, e5, 0.5f, 0.15f);
    Note(s, 0.24f, g5, 0.5f, 0.15f);
    // The chord's fundamentals alone add up to 1.45 with the top note, so the level depends on
    // Finish scaling it down.
    for (float hz : {c5, e5, g5}) Note(s, 0.36f, hz, 0.3f, 0.45f);
    Note(s, 0.36f, c6, 0.55f, 0.55f);
    return s.Finish("level passed", 0.8f, 0.003f, 0.15f);
}

// A crisp tick.
std::shared_ptr<const engine::Sound> UIClick(int rate) {
    Synth s(rate, 0.06f);
    s.Add(Tone{.hz = 1800, .amp = 0.6f, .attack = 0.0008f, .decay = 0.012f});
    s.Add(Tone{.hz = 3600, .amp = 0.2f, .attack = 0.0008f, .decay = 0.008f});
    s.Add(Burst{.amp = 0.3f,
                .attack = 0.0003f,
                .decay = 0.004f,
                .filter = Filter::High,
                .hz = 3000,
                .q = 0.7f,
                .seed = 111});
    return s.Finish("ui click", 0.6f, 0.0005f, 0.01f);
}

}  // namespace

// Each effect below Count needs its own line here; one left out would stay null and break what Get
// promises. A rate of zero or less falls back to the default.
SoundBank::SoundBank(int sampleRate) {
    int rate = sampleRate > 0 ? sampleRate : kSampleRate;
    auto set = [this](SoundEffect e, std::shared_ptr<const engine::Sound> s) {
        sounds[static_cast<int>(e)] = std::move(s);
    };
    set(SoundEffect::Scrape, Scrape(rate));
    set(SoundEffect::Throw, Throw(rate));
    set(SoundEffect::WallSmash, WallSmash(rate));
    set(SoundEffect::BlockSmash, BlockSmash(rate));
    set(SoundEffect::BrickClatter, BrickClatter(rate));
    set(SoundEffect::CoinPick, CoinPick(rate));
    set(SoundEffect::BonusBox, BonusBox(rate));
    set(SoundEffect::ShovelBreak, ShovelBreak(rate));
    set(SoundEffect::Revive, Revive(rate));
    set(SoundEffect::LevelPassed, LevelPassed(rate));
    set(SoundEffect::UIClick, UIClick(rate));
}

// The first call synthesises all the effects on the calling thread, so it is best made before
// play. Initialising a local static is thread-safe in C++.
const SoundBank& SoundBank::Shared() {
    static const SoundBank bank;
    return bank;
}

// Count or any other value out of range gets slot 0, so the index never leaves the array. The
// reference lives as long as the bank.
const std::shared_ptr<const engine::Sound>& SoundBank::Get(SoundEffect effect) const {
    int i = static_cast<int>(effect);
    return sounds[i >= 0 && i < kSoundEffectCount ? i : 0];
}

// Compares addresses, not names or samples, so a sound from another bank is not found even if it
// is identical.
SoundEffect SoundBank::Find(const engine::Sound* sound) const {
    for (int i = 0; i < kSoundEffectCount; ++i)
        if (sound && sounds[i].get() == sound) return static_cast<SoundEffect>(i);
    return SoundEffect::Count;
}

// Having no default label lets a compiler warn when a new effect has no name here.
const char* SoundBank::Name(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::Scrape:
            return "Scrape";
        case SoundEffect::Throw:
            return "Throw";
        case SoundEffect::WallSmash:
            return "WallSmash";
        case SoundEffect::BlockSmash:
            return "BlockSmash";
        case SoundEffect::BrickClatter:
            return "BrickClatter";
        case SoundEffect::CoinPick:
            return "CoinPick";
        case SoundEffect::BonusBox:
            return "BonusBox";
        case SoundEffect::ShovelBreak:
            return "ShovelBreak";
        case SoundEffect::Revive:
            return "Revive";
        case SoundEffect::LevelPassed:
            return "LevelPassed";
        case SoundEffect::UIClick:
            return "UIClick";
        case SoundEffect::Count:
            break;
    }
    return "";
}

}  // namespace game
