#include "engine/audio/AudioDevice.h"

#include "engine/audio/Mixer.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer, std::string* why) {
    // Counted by SDL: each device holds the subsystem once and lets it go once.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (why) *why = std::string("no audio driver: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    // ~10 ms at 48 kHz: short enough that a throw sounds with its frame.
    want.samples = 512;
    want.callback = &AudioDevice::Callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the
    // callback always sees the format the mixer writes.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        if (why) *why = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    auto device = std::make_unique<AudioDevice>(PassKey{}, id, driver ? driver : "unknown");
    SDL_PauseAudioDevice(id, 0);
    return device;
}

AudioDevice::AudioDevice(PassKey, uint32_t device, std::string driver)
    : device_(device), driver_(std::move(driver)) {}

AudioDevice::~AudioDevice() {
    // Closing waits for a callback in progress, so the mixer outlives its last use.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Pulling() const {
    return true;  // SDL's device runs from Open on
}

void AudioDevice::Callback(void* user, uint8_t* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(user);
    int frames = bytes / static_cast<int>(sizeof(float) * Mixer::kChannels);
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
