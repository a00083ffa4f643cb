#include "engine/audio/Audio.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

Audio* Audio::current_ = nullptr;

Audio::Audio(bool openDevice, int sampleRate) : mixer_(sampleRate) {
    current_ = this;
    if (!openDevice) return;
    std::string why;
    device_ = AudioDevice::Open(mixer_, &why);
    if (device_)
        Log::Info("sound: {} Hz stereo through '{}'", mixer_.SampleRate(), device_->DriverName());
    else
        // A machine without sound still plays; the player just hears nothing.
        Log::Info("sound: {}; playing silent", why);
}

Audio::~Audio() {
    Shutdown();
    if (current_ == this) current_ = nullptr;
}

Audio* Audio::Current() {
    return current_;
}

std::string Audio::DriverName() const {
    return device_ ? device_->DriverName() : "none";
}

void Audio::SetMuted(bool muted) {
    muted_ = muted;
    mixer_.SetMasterVolume(muted ? 0.0f : 1.0f);
}

void Audio::EndFrame() {
    if (device_ && device_->Pulling()) return;
    Engine* engine = Engine::Instance();
    if (!engine) return;
    // A stall (or a debugger) must not make one frame mix minutes.
    double seconds = std::min(static_cast<double>(engine->UnscaledDeltaTime()), 0.25);
    pumpCarry_ += seconds * mixer_.SampleRate();
    int frames = static_cast<int>(pumpCarry_);
    pumpCarry_ -= frames;
    while (frames > 0) {
        int n = std::min(frames, kPumpChunkFrames);
        mixer_.Mix(scratch_.data(), n);
        frames -= n;
        pumpedFrames_ += static_cast<uint64_t>(n);
    }
}

void Audio::Shutdown() {
    // The device's thread stops here, before anything it reads goes away.
    device_.reset();
}

}  // namespace engine
