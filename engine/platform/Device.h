// Device services the game uses directly: vibration. Every request is
// counted and logged; a device with a rumble motor also rumbles.
#pragma once

namespace engine {

class Device {
public:
    /// One short buzz (~0.1 s).
    static void Vibrate();
    /// Requests since start (or the last ResetVibrationCount).
    static int VibrationCount();
    static void ResetVibrationCount();

    /// Opens the first rumble-capable haptic device, if any (the window does
    /// this after SDL is up). Returns whether one was found.
    static bool OpenHaptics();
    static void CloseHaptics();
};

}  // namespace engine
