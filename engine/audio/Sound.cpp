/*
 * Moves the caller's name and samples into a shared Sound, which is read-only once returned.
 */
#include "engine/audio/Sound.h"

namespace engine {

std::shared_ptr<const Sound> Sound::Make(std::string name, int sampleRate, std::vector<float> samples) {
    auto s = std::make_shared<Sound>();
    s->name = std::move(name);
    s->sampleRate = sampleRate;
    s->samples = std::move(samples);
    return s;
}

}  // namespace engine
