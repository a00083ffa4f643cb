// Whether the application has input focus and whether it is paused
// (minimised or sent to the background). Changes come from the window; each
// change calls OnApplicationFocus / OnApplicationPause on every active and
// enabled behaviour of the running engine, in creation order.
#pragma once

namespace engine {

class FocusState {
public:
    static bool HasFocus();
    static bool IsPaused();
    /// No call when the value does not change.
    static void SetFocus(bool hasFocus);
    static void SetPaused(bool paused);
    /// Back to focused and running, without notices (tests, new engine).
    static void Reset();
};

}  // namespace engine
