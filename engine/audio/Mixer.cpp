/*
 * Turns play, stop and level requests into queued commands and renders them as stereo blocks. A
 * request is clamped to a usable range, pushed into ring_, and noted in mirror_ only if the push
 * succeeded. Mix drains the ring through Apply, adds up the voices with RenderVoice and applies
 * the master gain last. Generations tie the sides together: Play gives a voice a new one, End
 * publishes it when the sound is over, and Busy compares the two.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMaxVolume = 8.0f;
// The lower bound keeps a voice's step above zero, so a one-shot always moves towards its end.
constexpr float kMinPitch = 1.0f / 64, kMaxPitch = 16.0f;

// Not-a-number and nonsense become something playable.
float SaneVolume(float v) {
    // A NaN fails the comparison and so becomes 0; SanePitch and SaneSeconds rely on the same
    // order of test.
    return v >= 0 ? std::min(v, kMaxVolume) : 0.0f;
}
float SanePitch(float p) {
    return p >= kMinPitch ? std::min(p, kMaxPitch) : kMinPitch;
}
float SanePan(float p) {
    // Tested apart from the next line so that a pan below the range goes hard left, while a NaN
    // falls through to the centre.
    if (p < -1.0f) return -1.0f;
    return p >= -1.0f ? std::min(p, 1.0f) : 0.0f;
}
float SaneSeconds(float s) {
    return s >= 0 ? std::min(s, 60.0f) : 0.0f;
}
}  // namespace

// The rate divides every voice's step, hence the fallback for zero or negative.
Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {
    for (auto& e : endedGeneration_) e.store(0, std::memory_order_relaxed);
}

// ---- main thread ------------------------------------------------------------

bool Mixer::Busy(int i) const {
    // Generation 0 marks a voice never used. A late report for a stolen sound cannot free the
    // voice, because it carries the older generation.
    const VoiceInfo& info = mirror_[i].info;
    return info.generation != 0 && endedGeneration_[i].load(std::memory_order_acquire) != info.generation;
}

bool Mixer::Push(const Command& c) {
    uint32_t head = head_.load(std::memory_order_relaxed);
    uint32_t tail = tail_.load(std::memory_order_acquire);
    // Unsigned subtraction stays right when the counters wrap: head 2 and tail 0xFFFFFFFE give 4
    // queued. The capacity divides 2^32, so the slot index also runs on unbroken over the wrap.
    if (head - tail >= static_cast<uint32_t>(kCommandCapacity)) {
        ++droppedCommands_;
        return false;
    }
    ring_[head % kCommandCapacity] = c;
    // Release order makes the filled slot visible before the new head; storing head first would
    // let Mix read a half-written command.
    head_.store(head + 1, std::memory_order_release);
    return true;
}

VoiceHandle Mixer::Play(const std::shared_ptr<const Sound>& sound, const PlayParams& params) {
    // RenderVoice reads a sample without testing for an empty buffer, so empty sounds must be
    // turned away here.
    if (!sound || sound->samples.empty() || sound->sampleRate <= 0) return {};
    // A free voice; else one fading out; else the oldest one-shot; else the oldest.
    int chosen = -1;
    for (int i = 0; i < kVoiceCount && chosen < 0; ++i)
        if (!Busy(i)) chosen = i;
    auto oldest = [this](auto&& eligible) {
        int best = -1;
        for (int i = 0; i < kVoiceCount; ++i)
            if (eligible(mirror_[i].info) && (best < 0 || mirror_[i].startSerial < mirror_[best].startSerial))
                best = i;
        return best;
    };
    if (chosen < 0) chosen = oldest([](const VoiceInfo& v) { return v.stopping; });
    if (chosen < 0) chosen = oldest([](const VoiceInfo& v) { return !v.loop; });
    // Accepts any voice, so chosen is a valid index from here on.
    if (chosen < 0) chosen = oldest([](const VoiceInfo&) { return true; });

    Command c;
    c.type = CommandType::Play;
    c.voice = static_cast<uint8_t>(chosen);
    c.generation = nextGeneration_;
    c.sound = sound.get();
    c.loop = params.loop;
    // For Play, a to d carry volume, pitch, pan and fade-in seconds; the other commands use only
    // a.
    c.a = SaneVolume(params.volume);
    c.b = SanePitch(params.pitch);
    c.c = SanePan(params.pan);
    c.d = SaneSeconds(params.fadeInSeconds);
    // On a full ring nothing has changed yet: the chosen voice keeps its mirror entry and its old
    // handle stays good.
    if (!Push(c)) return {};
    // The command holds a bare pointer. The caller's reference covers it until this list takes its
    // own, and each sound is listed once however often it is played.
    if (std::find(retained_.begin(), retained_.end(), sound) == retained_.end()) retained_.push_back(sound);

    Mirror& m = mirror_[chosen];
    m.info = VoiceInfo{sound.get(), c.a, c.b, c.c, params.loop, true, false, nextGeneration_};
    m.startSerial = nextSerial_++;
    VoiceHandle h{chosen, nextGeneration_};
    // Zero means "never used"; a wrapped counter skips it.
    if (++nextGeneration_ == 0) nextGeneration_ = 1;
    return h;
}

bool Mixer::IsPlaying(VoiceHandle h) const {
    if (!h.Valid() || h.voice >= kVoiceCount) return false;
    // The first test rejects a handle whose voice was reused, the second one whose sound has
    // ended.
    return mirror_[h.voice].info.generation == h.generation && Busy(h.voice);
}

void Mixer::Stop(VoiceHandle h, float fadeSeconds) {
    if (!IsPlaying(h)) return;
    Command c;
    c.type = CommandType::Stop;
    c.voice = static_cast<uint8_t>(h.voice);
    c.generation = h.generation;
    c.a = SaneSeconds(fadeSeconds);
    // The flag makes this voice the first choice when Play has to steal.
    if (Push(c)) mirror_[h.voice].info.stopping = true;
}

void Mixer::StopAll(float fadeSeconds) {
    // A voice never used has generation 0, which makes an invalid handle that Stop ignores.
    for (int i = 0; i < kVoiceCount; ++i) Stop({i, mirror_[i].info.generation}, fadeSeconds);
}

void Mixer::SetVolume(VoiceHandle h, float volume) {
    if (!IsPlaying(h)) return;
    Command c;
    c.type = CommandType::SetVolume;
    c.voice = static_cast<uint8_t>(h.voice);
    c.generation = h.generation;
    c.a = SaneVolume(volume);
    if (Push(c)) mirror_[h.voice].info.volume = c.a;
}

void Mixer::SetPitch(VoiceHandle h, float pitch) {
    if (!IsPlaying(h)) return;
    Command c;
    c.type = CommandType::SetPitch;
    c.voice = static_cast<uint8_t>(h.voice);
    c.generation = h.generation;
    c.a = SanePitch(pitch);
    if (Push(c)) mirror_[h.voice].info.pitch = c.a;
}

void Mixer::SetMasterVolume(float volume) {
    Command c;
    c.type = CommandType::SetMaster;
    c.a = SaneVolume(volume);
    if (Push(c)) masterVolume_ = c.a;
}

VoiceInfo Mixer::Voice(int index) const {
    if (index < 0 || index >= kVoiceCount) return {};
    VoiceInfo info = mirror_[index].info;
    // Play sets the stored flag and nothing clears it, so the answer is worked out afresh.
    info.playing = Busy(index);
    return info;
}

int Mixer::PlayingVoiceCount() const {
    int n = 0;
    for (int i = 0; i < kVoiceCount; ++i) n += Busy(i) ? 1 : 0;
    return n;
}

// ---- mixing side ------------------------------------------------------------

void Mixer::PanGains(float volume, float pan, float& left, float& right) {
    // Balance law: the centre keeps both channels at full gain, so a mono
    // sound played centred comes out at its own level on each side.
    left = volume * std::min(1.0f, 1.0f - pan);
    // A pan of 0.5 halves the left channel and leaves the right at full volume.
    right = volume * std::min(1.0f, 1.0f + pan);
}

// Doesn't report an end: Stop follows it with End, while a stealing Play has already moved the
// mirror to a new generation. The tail lives apart from the sound, so it can fade beneath the
// voice's next one.
void Mixer::Cut(MixVoice& v) {
    if (!v.sound) return;
    v.tailL += v.lastL;
    v.tailR += v.lastR;
    v.tailLeft = kRampFrames;
    v.sound = nullptr;
}

void Mixer::End(int i) {
    MixVoice& v = voices_[i];
    v.sound = nullptr;
    v.lastL = v.lastR = 0;
    // Stored last, since the main side may treat the voice as free from this moment.
    endedGeneration_[i].store(v.generation, std::memory_order_release);
}

void Mixer::Apply(const Command& c) {
    if (c.type == CommandType::SetMaster) {
        masterTarget_ = c.a;
        masterRampLeft_ = kRampFrames;
        // Starts from the present gain, so a change during a ramp has no jump. From 1 to 0.36 the
        // step is -0.01 over 64 frames.
        masterStep_ = (c.a - masterGain_) / kRampFrames;
        return;
    }
    MixVoice& v = voices_[c.voice];
    if (c.type == CommandType::Play) {
        // A voice still sounding is being stolen.
        if (v.sound) Cut(v);
        v.sound = c.sound;
        v.generation = c.generation;
        v.position = 0;
        // A 24 kHz sound at pitch 1 in a 48 kHz mix advances 0.5 source frames per output frame.
        v.step = static_cast<double>(c.b) * c.sound->sampleRate / sampleRate_;
        v.loop = c.loop;
        v.pan = c.c;
        PanGains(c.a, c.c, v.gainL, v.gainR);
        // Targets equal to the gains and no ramp left keep the previous sound's volume change from
        // leaking into this one.
        v.targetL = v.gainL;
        v.targetR = v.gainR;
        v.gainRampLeft = 0;
        v.endAtSilence = false;
        v.lastL = v.lastR = 0;
        // Rounded to the nearest frame: 0.01 s at 48 kHz is 480.
        int fadeFrames = static_cast<int>(c.d * static_cast<float>(sampleRate_) + 0.5f);
        if (fadeFrames > 0) {
            v.fade = 0;
            v.fadeStep = 1.0f / fadeFrames;
        } else {
            v.fade = 1;
            v.fadeStep = 0;
        }
        return;
    }
    // The rest speak to one playing; a command for a voice since reused is stale.
    if (!v.sound || v.generation != c.generation) return;
    switch (c.type) {
        case CommandType::Stop: {
            int fadeFrames = static_cast<int>(c.a * static_cast<float>(sampleRate_) + 0.5f);
            if (fadeFrames <= 0) {
                Cut(v);
                End(c.voice);
            } else {
                // Falls from wherever the fade stands, so stopping during a fade-in does not jump
                // up to full level. The tiny floor keeps the step nonzero at fade 0; a zero step
                // would never bring the voice to its end.
                v.fadeStep = -std::max(v.fade, 1e-6f) / fadeFrames;
                v.endAtSilence = true;
            }
            break;
        }
        case CommandType::SetVolume:
            // Ramped, so a level change mid-sound does not click.
            PanGains(c.a, v.pan, v.targetL, v.targetR);
            v.gainStepL = (v.targetL - v.gainL) / kRampFrames;
            v.gainStepR = (v.targetR - v.gainR) / kRampFrames;
            v.gainRampLeft = kRampFrames;
            break;
        case CommandType::SetPitch:
            v.step = static_cast<double>(c.a) * v.sound->sampleRate / sampleRate_;
            break;
        default:
            break;
    }
}

void Mixer::RenderVoice(int index, float* out, int frames) {
    MixVoice& v = voices_[index];
    // The tail of a cut voice decays linearly to silence.
    for (int f = 0; f < frames && v.tailLeft > 0; ++f) {
        // Runs from 64/64 down to 1/64, carrying on in the next block if this one is shorter.
        float k = static_cast<float>(v.tailLeft) / kRampFrames;
        out[2 * f] += v.tailL * k;
        out[2 * f + 1] += v.tailR * k;
        if (--v.tailLeft == 0) v.tailL = v.tailR = 0;
    }
    if (!v.sound) return;
    const float* data = v.sound->samples.data();
    const int length = static_cast<int>(v.sound->samples.size());
    const double end = static_cast<double>(length);
    for (int f = 0; f < frames; ++f) {
        // The position is below the length here: Play starts it at 0 and each advance is checked
        // against the end.
        int i = static_cast<int>(v.position);
        float frac = static_cast<float>(v.position - i);
        float s0 = data[i];
        // One past the end is silence for a one-shot, the start for a loop.
        float s1 = i + 1 < length ? data[i + 1] : (v.loop ? data[0] : 0.0f);
        // At position 2.25 this is three quarters of sample 2 and one quarter of sample 3.
        float s = s0 + (s1 - s0) * frac;

        if (v.gainRampLeft > 0) {
            v.gainL += v.gainStepL;
            v.gainR += v.gainStepR;
            if (--v.gainRampLeft == 0) {
                // Landing on the target itself drops the rounding gathered over the steps.
                v.gainL = v.targetL;
                v.gainR = v.targetR;
            }
        }
        // Taken before the step, so a fade-in's first frame is silent.
        float g = v.fade;
        if (v.fadeStep != 0) {
            v.fade += v.fadeStep;
            if (v.fade >= 1) {
                v.fade = 1;
                v.fadeStep = 0;
            }
        }
        float l = s * v.gainL * g, r = s * v.gainR * g;
        out[2 * f] += l;
        out[2 * f + 1] += r;
        v.lastL = l;
        v.lastR = r;

        if (v.endAtSilence && v.fade <= 0) return End(index);
        v.position += v.step;
        if (v.position >= end) {
            if (!v.loop) return End(index);
            // The remainder keeps the fraction and copes with steps longer than the sound: 10.5 in
            // a length of 4 becomes 2.5.
            v.position = std::fmod(v.position, end);
        }
    }
}

void Mixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    uint32_t tail = tail_.load(std::memory_order_relaxed);
    // Read once, so commands pushed during this call wait for the next block.
    uint32_t head = head_.load(std::memory_order_acquire);
    for (; tail != head; ++tail) Apply(ring_[tail % kCommandCapacity]);
    // Slots are handed back only after they have been applied; sooner, Push could overwrite one
    // still being read.
    tail_.store(tail, std::memory_order_release);

    // RenderVoice adds to the buffer, so it has to start at zero.
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    for (int i = 0; i < kVoiceCount; ++i) RenderVoice(i, out, frames);

    int f = 0;
    // Only ramping frames need a gain of their own. In a block of 512 with a full ramp ahead, 64
    // go through here and 448 through the constant-gain path.
    for (; f < frames && masterRampLeft_ > 0; ++f) {
        masterGain_ += masterStep_;
        if (--masterRampLeft_ == 0) masterGain_ = masterTarget_;
        for (int ch = 0; ch < kChannels; ++ch) {
            float& s = out[kChannels * f + ch];
            s = std::clamp(s * masterGain_, -1.0f, 1.0f);
        }
    }
    float* rest = out + static_cast<size_t>(f) * kChannels;
    const size_t restSamples = static_cast<size_t>(frames - f) * kChannels;
    // Voices were rendered all the same, so positions advance and sounds end on time while muted.
    if (masterGain_ == 0.0f) {
        // Muted (a headless run mixes every frame): silence without the per-sample work.
        std::fill(rest, rest + restSamples, 0.0f);
    } else {
        const float gain = masterGain_;
        for (size_t i = 0; i < restSamples; ++i) rest[i] = std::clamp(rest[i] * gain, -1.0f, 1.0f);
    }
    // Relaxed is enough for a plain count that guards no other data.
    mixedFrames_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
}

}  // namespace engine
