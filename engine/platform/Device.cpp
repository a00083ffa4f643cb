/*
 * Counts vibration requests and plays them on one haptic device, which OpenHaptics() finds and
 * CloseHaptics() gives back.
 */
#include "engine/platform/Device.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

namespace {
int gVibrations = 0;
SDL_Haptic* gHaptic = nullptr;
}  // namespace

void Device::Vibrate() {
    // Counted before the device is looked at, so requests without a rumble motor count too.
    ++gVibrations;
    // Several a second while a roll scores: worth a line only when debugging.
    Log::Debug("vibrate ({})", gVibrations);
    if (gHaptic && SDL_HapticRumblePlay(gHaptic, 0.6f, 100) != 0)
        Log::Warning("rumble failed: {}", SDL_GetError());
}

int Device::VibrationCount() {
    return gVibrations;
}
void Device::ResetVibrationCount() {
    gVibrations = 0;
}

bool Device::OpenHaptics() {
    if (gHaptic) return true;
    // SDL_InitSubSystem returns 0 on success; it is skipped when haptics are already up.
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            gHaptic = h;
            return true;
        }
        SDL_HapticClose(h);
    }
    return false;
}

void Device::CloseHaptics() {
    if (gHaptic) SDL_HapticClose(gHaptic);
    // Null makes a second close harmless and lets OpenHaptics() search again.
    gHaptic = nullptr;
}

}  // namespace engine
