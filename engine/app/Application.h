// Facts about the running application and its place on the device: where it
// keeps its files, a stable anonymous device id, product name, version,
// platform, and the focus/pause state that the window layer reports.
//
// Focus and pause changes are announced to every active, enabled behaviour
// (OnApplicationFocus / OnApplicationPause), in object creation order, once
// per change: repeating the current state announces nothing.
//
// The focus is the window's focus unless something full-screen that is not
// the game holds it (an advertisement, as on a phone): then the game counts
// as unfocused whatever the window says, and gets it back when both agree.
#pragma once

#include <string>

namespace engine {

class Application {
public:
    static constexpr const char* kProductName = "Curlwood";

    /// The folder for save files: the override if set, else $XDG_DATA_HOME (when
    /// absolute) or ~/.local/share, plus "/Curlwood". Created on demand.
    static std::string PersistentDataPath();
    /// Overrides the data folder (the --data-dir option); empty restores the default.
    static void SetPersistentDataPath(std::string path);
    /// The platform folder alone (from the environment), not created here.
    static std::string DefaultPersistentDataPath();
    /// The --data-dir override, empty when none.
    static std::string PersistentDataPathOverride();

    /// 32 hex characters, the same on every run on this machine. Made from
    /// /etc/machine-id hashed with a fixed salt (the raw id is never exposed);
    /// without a usable machine id, a random id kept in the data folder.
    static std::string DeviceUniqueIdentifier();

    static std::string ProductName() { return kProductName; }
    /// The build's version string, e.g. "0.1.0".
    static std::string Version();
    /// "Linux", "Web", "Windows", "macOS" or "Unknown".
    static std::string Platform();

    /// True until the window reports a focus loss.
    static bool IsFocused();
    /// The window's focus (the window layer and tests set it).
    static void SetFocus(bool hasFocus);
    /// True while something outside the game holds the screen and the focus.
    static void SetFocusHeldElsewhere(bool held);
    static bool IsPaused();
    static void SetPaused(bool paused);

    // For tests: where the machine id is read from, and a reset of every
    // cached value and override.
    static void SetMachineIdPath(std::string path);
    static void ResetForTests();
};

}  // namespace engine
