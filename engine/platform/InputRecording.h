// The one place every outside input passes on its way into the game, so a
// run can be written down and played again exactly: finger events queued for
// Input (the window's touches and mouse), pointers fed straight to the event
// system (the autoplay bot, scripted players), and the window's focus and
// pause changes.
//
// Each event is told to the sink with the frame it takes effect in. Input
// applies a queued finger event from the frame after the one it was queued
// in, and a focus or pause change reaches the behaviours before the next
// frame's update, so both count for the next frame; a fed pointer is handled
// at once, inside the frame that is running.
//
// While a replay plays, the live input is muted: the window drops what the
// person at the keyboard does (touches, clicks, focus, pause), and only the
// replay's events reach the game.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

struct InputEvent {
    enum class Kind : uint8_t { Touch, Pointer, Focus, Pause };
    Kind kind = Kind::Touch;
    int finger = 0;          ///< Touch, Pointer
    int phase = 0;           ///< TouchPhase (Touch) or PointerPhase (Pointer), as a number
    Vector2 position{0, 0};  ///< pixels, bottom-left origin (Touch, Pointer)
    bool on = false;         ///< Focus: has the focus; Pause: paused
};

class InputSink {
public:
    virtual ~InputSink() = default;
    /// `frame`: the frame the event takes effect in (see the file comment).
    virtual void OnInput(uint64_t frame, const InputEvent& event) = 0;
};

class InputRecording {
public:
    /// The sink that hears every input from now on; null stops recording.
    static void SetSink(InputSink* sink);
    static InputSink* Sink();

    /// Told by Input (a queued finger event), the event system (a fed pointer)
    /// and the application (focus, pause). Nothing happens without a sink.
    static void Note(const InputEvent& event);

    /// While muted the window hands no touch, click, focus or pause to the game.
    static void SetLiveInputMuted(bool muted);
    static bool LiveInputMuted();
};

}  // namespace engine
