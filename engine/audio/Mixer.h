// The software mixer: a fixed set of voices, each playing one shared sound
// with its own volume, pitch (resampling step), pan and loop flag, summed
// into interleaved stereo float frames.
//
// Two sides, two threads:
//   main thread   Play / Stop / SetVolume / SetPitch / SetMasterVolume pick
//                 the voice and queue a command; it keeps a mirror of what
//                 each voice was last told, so questions (IsPlaying, Voice)
//                 never wait for the other side.
//   mixing side   Mix(out, frames), called by the audio back-end (an SDL
//                 device thread, a browser audio callback, or the engine's
//                 null pump), first applies the queued commands, then renders.
// Commands travel through a single-producer, single-consumer ring of fixed
// size; the mixing side reports a voice that has ended by storing its
// generation in an atomic. Mix therefore allocates nothing and takes no lock.
//
// Sounds handed to Play are kept alive until the mixer goes, so the mixing
// side can hold plain pointers to them (the game has a dozen, made once).
//
// When every voice is busy, Play steals one: a voice already fading out,
// else the oldest one-shot, else the oldest voice. A voice cut short (stolen,
// or stopped without a fade) leaves a few-millisecond decaying tail of its
// last output, so the cut does not click.
#pragma once

#include "engine/audio/Sound.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// A playing voice as Play handed it out; stale once the voice is reused.
struct VoiceHandle {
    int voice = -1;
    uint32_t generation = 0;
    bool Valid() const { return voice >= 0 && generation != 0; }
};

struct PlayParams {
    float volume = 1.0f;  ///< linear gain
    float pitch = 1.0f;   ///< playback rate: 2 is an octave up and half as long
    float pan = 0.0f;     ///< -1 left .. 0 centre (both channels at full gain) .. 1 right
    bool loop = false;
    float fadeInSeconds = 0.0f;  ///< linear ramp from silence at the start
};

/// What the main side last told a voice.
struct VoiceInfo {
    const Sound* sound = nullptr;  ///< null for a voice never used
    float volume = 0;
    float pitch = 1;
    float pan = 0;
    bool loop = false;
    bool playing = false;   ///< not yet reported ended by the mixing side
    bool stopping = false;  ///< Stop was asked (it may be fading out)
    uint32_t generation = 0;
};

class Mixer {
public:
    static constexpr int kVoiceCount = 16;
    static constexpr int kChannels = 2;
    static constexpr int kCommandCapacity = 256;
    /// Frames over which a volume change or a cut voice's tail settles (~1.3 ms at 48 kHz).
    static constexpr int kRampFrames = 64;

    explicit Mixer(int sampleRate = 48000);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return sampleRate_; }

    // ---- main thread ----------------------------------------------------

    /// Starts `sound` on a free (or stolen) voice. An invalid handle when the
    /// sound is empty or the command ring is full (nobody is mixing).
    VoiceHandle Play(const std::shared_ptr<const Sound>& sound, const PlayParams& params = {});
    /// Fades the voice out over `fadeSeconds` (0 cuts it at once), then frees it.
    void Stop(VoiceHandle voice, float fadeSeconds = 0.01f);
    void StopAll(float fadeSeconds = 0.01f);
    void SetVolume(VoiceHandle voice, float volume);
    void SetPitch(VoiceHandle voice, float pitch);
    /// Gain on the whole mix, ramped like a voice's volume.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_; }

    bool IsPlaying(VoiceHandle voice) const;
    VoiceInfo Voice(int index) const;
    int PlayingVoiceCount() const;
    /// Output frames mixed since the start (read on the main side: the
    /// position in the stream a sound played now will start near).
    uint64_t MixedFrames() const { return mixedFrames_.load(std::memory_order_relaxed); }
    /// Commands lost to a full ring since the start.
    int DroppedCommands() const { return droppedCommands_; }

    // ---- mixing side ----------------------------------------------------

    /// Writes `frames` interleaved stereo frames (2 floats each) to `out`,
    /// replacing what was there; samples are clamped to [-1, 1].
    void Mix(float* out, int frames);

private:
    enum class CommandType : uint8_t { Play, Stop, SetVolume, SetPitch, SetMaster };
    struct Command {
        CommandType type = CommandType::Play;
        uint8_t voice = 0;
        bool loop = false;
        uint32_t generation = 0;
        const Sound* sound = nullptr;
        float a = 0, b = 0, c = 0, d = 0;
    };
    // Main side's record of a voice.
    struct Mirror {
        VoiceInfo info;
        uint64_t startSerial = 0;
    };
    // Mixing side's state of a voice.
    struct MixVoice {
        const Sound* sound = nullptr;
        uint32_t generation = 0;
        double position = 0;  // in source frames
        double step = 1;      // source frames per output frame
        bool loop = false;
        float pan = 0;
        float gainL = 0, gainR = 0;          // current
        float targetL = 0, targetR = 0;      // where a ramp ends
        float gainStepL = 0, gainStepR = 0;  // per frame while ramping
        int gainRampLeft = 0;
        float fade = 1, fadeStep = 0;  // fade-in (> 0 step) or fade-out (< 0 step)
        bool endAtSilence = false;     // a fade-out ends the voice
        float lastL = 0, lastR = 0;    // last output, for the tail of a cut
        float tailL = 0, tailR = 0;
        int tailLeft = 0;
    };

    bool Push(const Command& c);
    void Apply(const Command& c);
    void Cut(MixVoice& v);
    void End(int index);
    void RenderVoice(int index, float* out, int frames);
    static void PanGains(float volume, float pan, float& left, float& right);
    bool Busy(int index) const;

    int sampleRate_;

    // Main side.
    std::array<Mirror, kVoiceCount> mirror_{};
    uint32_t nextGeneration_ = 1;
    uint64_t nextSerial_ = 1;
    float masterVolume_ = 1.0f;
    int droppedCommands_ = 0;
    std::vector<std::shared_ptr<const Sound>> retained_;

    // Hand-over.
    std::array<Command, kCommandCapacity> ring_{};
    std::atomic<uint32_t> head_{0};  // written by the main side
    std::atomic<uint32_t> tail_{0};  // written by the mixing side
    std::array<std::atomic<uint32_t>, kVoiceCount> endedGeneration_{};
    std::atomic<uint64_t> mixedFrames_{0};

    // Mixing side.
    std::array<MixVoice, kVoiceCount> voices_{};
    float masterGain_ = 1.0f, masterTarget_ = 1.0f, masterStep_ = 0;
    int masterRampLeft_ = 0;
};

}  // namespace engine
