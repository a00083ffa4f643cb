// A sound: one immutable buffer of mono float samples at a sample rate.
// Built once (synthesised at start-up) and shared by every voice that plays
// it; nothing changes it afterwards, so the mixing thread may read it freely.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Sound {
    std::string name;
    int sampleRate = 48000;
    std::vector<float> samples;  ///< mono, nominally within [-1, 1]

    int FrameCount() const { return static_cast<int>(samples.size()); }
    /// Seconds at pitch 1.
    float DurationSeconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }

    /// A shared immutable sound made from `samples`.
    static std::shared_ptr<const Sound> Make(std::string name, int sampleRate, std::vector<float> samples);
};

}  // namespace engine
