// Sound as an engine module: the mixer, and what pulls its output.
//
// With a device (a window run), SDL's audio thread pulls the mix in real
// time; in the browser Web Audio does, once the page has had a gesture.
// Without one pulling (headless runs, tests, CI, a machine with no sound
// card, --mute, a page not touched yet) the module pulls it itself at the
// end of every frame, as many frames as the frame's unscaled time is long,
// and drops them: voices then start, run and end on the game's clock just as
// they would be heard, and nothing is reported above info level.
//
// The game finds it through Audio::Current(); null means no sound at all.
#pragma once

#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"

#include <array>
#include <memory>
#include <string>

namespace engine {

class AudioDevice;

class Audio : public EngineModule {
public:
    /// `openDevice`: try the sound card (else the silent pump).
    explicit Audio(bool openDevice = false, int sampleRate = 48000);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// The module of the running engine, or null.
    static Audio* Current();

    Mixer& GetMixer() { return mixer_; }
    const Mixer& GetMixer() const { return mixer_; }
    bool HasDevice() const { return device_ != nullptr; }
    /// The device's driver name, or "none".
    std::string DriverName() const;

    /// Silences the session (the master volume goes to 0); the game also
    /// asks Muted() and plays nothing meanwhile.
    void SetMuted(bool muted);
    bool Muted() const { return muted_; }

    /// Without a device: mixes and drops the frame's worth of samples.
    void EndFrame() override;
    void Shutdown() override;

    /// Output frames the silent pump has mixed since the start.
    uint64_t PumpedFrames() const { return pumpedFrames_; }

private:
    static constexpr int kPumpChunkFrames = 1024;

    Mixer mixer_;
    std::unique_ptr<AudioDevice> device_;
    bool muted_ = false;
    double pumpCarry_ = 0;  // fractions of a frame left over between frames
    uint64_t pumpedFrames_ = 0;
    std::array<float, kPumpChunkFrames * Mixer::kChannels> scratch_{};
    static Audio* current_;
};

}  // namespace engine
