// The sound card: an SDL audio device (float32 stereo, 48 kHz asked for)
// whose callback thread pulls the mixer's output. SDL converts when the
// hardware wants another format. The mixer itself knows nothing of SDL, and
// neither does this header: the browser's back-end (platform/web/) implements
// the same class in its own .cpp and drives the same Mix().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Mixer;

class AudioDevice {
    struct PassKey {};

public:
    /// Opens the default output device and starts it pulling `mixer`. Null,
    /// with `why` set, when SDL has no audio (no driver, no device).
    static std::unique_ptr<AudioDevice> Open(Mixer& mixer, std::string* why);

    AudioDevice(PassKey, uint32_t device, std::string driver);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// SDL's name of the audio driver in use ("pulseaudio", "alsa", "disk", ...).
    const std::string& DriverName() const { return driver_; }
    /// Whether the device is pulling the mix now. A browser's stays still
    /// until the page's first gesture; the engine's pump runs meanwhile.
    bool Pulling() const;

private:
    static void Callback(void* user, uint8_t* stream, int bytes);

    uint32_t device_ = 0;  // SDL_AudioDeviceID
    std::string driver_;
};

}  // namespace engine
