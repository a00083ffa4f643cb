// What a change of the window's state means for the application: the focus
// that the advertisement flow waits for, and the pause that a phone's
// background would be. Shared by every platform back-end (no window system).
//
//   focus gained   focused
//   focus lost     unfocused; every finger down is cancelled (its release
//                  would go to the window that took the focus)
//   minimised      paused and unfocused, fingers cancelled
//   restored       running again; focused as the window really is (its own
//                  focus-gained notice may come later, or not at all when
//                  the window manager never took the focus away)
#pragma once

namespace engine {

class FingerMapping;

enum class WindowChange { FocusGained, FocusLost, Minimized, Restored };

class FocusMapping {
public:
    /// `windowHasFocus` is read for Restored only; `fingers` may be null.
    static void Apply(WindowChange change, bool windowHasFocus, FingerMapping* fingers);
};

}  // namespace engine
