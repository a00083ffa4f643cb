// Device services in the browser: vibration through the page's
// navigator.vibrate where the browser has it (phones), counted either way.
#include "engine/platform/Device.h"

#include "engine/core/Log.h"

#include <emscripten/emscripten.h>

namespace engine {

namespace {
int gVibrations = 0;

// clang-format off
EM_JS(void, BuzzPage, (int milliseconds), {
    if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate(milliseconds);
});
// clang-format on
}  // namespace

void Device::Vibrate() {
    ++gVibrations;
    // Several a second while a roll scores: worth a line only when debugging.
    Log::Debug("vibrate ({})", gVibrations);
    BuzzPage(100);
}

int Device::VibrationCount() {
    return gVibrations;
}
void Device::ResetVibrationCount() {
    gVibrations = 0;
}

// The page's vibration needs no device to open.
bool Device::OpenHaptics() {
    return false;
}
void Device::CloseHaptics() {}

}  // namespace engine
