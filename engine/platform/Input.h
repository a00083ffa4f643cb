// Touch and mouse input as fingers: the mouse's left button is finger 0,
// touch-screen fingers get ids from 1. Positions are pixels of the drawable
// area with the origin at the bottom-left.
//
// Events (from the window, or injected by tests) queue up and take effect
// in the frame after the one they were queued in (window events are polled
// before the frame counter moves, so they land in the frame being polled).
// Every behaviour of one frame sees the same touches: a touch is Began in
// exactly one frame and Ended in exactly one frame, even when it went down
// and up between two frames.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};       ///< pixels, bottom-left origin
    Vector2 deltaPosition{0, 0};  ///< pixels moved since last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int kMaxTouches = 10;

    static int TouchCount();
    /// Touch `index` (0..TouchCount()-1) in the order they went down; a
    /// default Touch outside that range.
    static Touch GetTouch(int index);

    /// Button 0 is the left button (finger 0); 1 right, 2 middle.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    /// Last known pointer position, pixels, bottom-left origin.
    static Vector2 MousePosition();

    /// Queues a finger event for the next frame. Began on a finger that is
    /// down counts as a move; Moved/Ended on a finger that is not down is ignored.
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    /// Buttons other than 0 (which is a finger: use InjectTouch).
    static void InjectMouseButton(int button, bool down);
    static void InjectMousePosition(Vector2 position);
    /// Forgets every touch and queued event (tests; losing focus).
    static void Reset();

private:
    static void Sync();
};

}  // namespace engine
