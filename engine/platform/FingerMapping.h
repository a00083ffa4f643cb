// Desktop and touch-screen input turned into the game's fingers (Input).
//
//   left mouse button   finger 0 (the mouse)
//   touch-screen finger fingers 1..8, a free one per platform finger id
//   space bar           finger 9, pressed in the middle of the game area
//   gamepad button      a free one of fingers 1..8, like a touch, pressed in
//                       the middle of the game area (face buttons and
//                       triggers; each button of each pad is a finger)
//
// Each source is a finger of its own, so holding the space bar while the
// mouse is down is a second finger, and lifting either leaves the other down.
// Key repeat and a second press of a source already down add nothing.
//
// Positions come in surface pixels (bottom-left origin) and go out in game
// pixels of the letterboxed view. A press on a bar is outside the game and is
// ignored, with its moves and release; a finger that went down in the game
// and slides onto a bar is held at the view's edge, so its release still
// lands. Losing the focus cancels every finger: the releases would go to
// another window.
//
// No window system here: each platform back-end feeds its own events in.
#pragma once

#include "engine/platform/Input.h"
#include "engine/platform/Letterbox.h"

#include <cstdint>

namespace engine {

class FingerMapping {
public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kFirstTouchFinger = 1;
    static constexpr int kSpaceBarFinger = Input::kMaxTouches - 1;
    static constexpr int kTouchFingers = kSpaceBarFinger - kFirstTouchFinger;

    /// Where the game lies on the surface; fingers down keep their ids.
    void SetView(const Letterbox::Rect& view) { view_ = view; }
    const Letterbox::Rect& View() const { return view_; }

    void MouseButton(bool down, Vector2 surface);
    /// Pointer motion, with or without the left button held.
    void MouseMotion(Vector2 surface);
    /// `repeat`: the platform's auto-repeat of a held key.
    void SpaceBar(bool down, bool repeat = false);
    void TouchDown(int64_t platformId, Vector2 surface);
    void TouchMotion(int64_t platformId, Vector2 surface);
    void TouchUp(int64_t platformId, Vector2 surface);
    /// A gamepad's face button (any id the back-end gives it) as a finger.
    void PadButton(int64_t padId, int button, bool down);
    /// A trigger's travel, 0 (rest) to 1 (pulled): a finger down past
    /// kTriggerDown, up again below kTriggerUp, so a trigger resting half-way
    /// does not flicker.
    void PadTrigger(int64_t padId, int trigger, float amount);
    /// The pad is gone: every finger it held is lifted (released, as a player
    /// letting go would, so a roll under the blade is thrown).
    void PadRemoved(int64_t padId);
    /// The system took the touch (a phone's gesture, a call): the finger is
    /// lifted as a lost focus lifts it, cancelled where it last was.
    void TouchCancel(int64_t platformId);
    /// Cancels every finger down (focus lost).
    void CancelAll();

    static constexpr float kTriggerDown = 0.5f;
    static constexpr float kTriggerUp = 0.25f;
    /// Trigger `t` is pad button kFirstTriggerButton + t.
    static constexpr int kFirstTriggerButton = 1000;

    int DownCount() const;

private:
    struct Finger {
        bool down = false;
        int64_t platformId = 0;
        bool pad = false;   ///< a gamepad button's, not a touch's
        int padButton = 0;  ///< which of the pad's buttons
        Vector2 position{0, 0};  ///< game pixels, last sent
    };

    /// Starts `finger` at a surface point; false (nothing sent) when it lies on a bar.
    bool Press(Finger& finger, int fingerId, Vector2 surface);
    void Move(Finger& finger, int fingerId, Vector2 surface);
    void Release(Finger& finger, int fingerId, Vector2 surface);
    void Cancel(Finger& finger, int fingerId);
    int TouchSlot(int64_t platformId) const;
    int PadSlot(int64_t padId, int button) const;
    /// The middle of the game, where keys and pad buttons press.
    Vector2 Middle() const;

    Letterbox::Rect view_{0, 0, Letterbox::kDesignWidth, Letterbox::kDesignHeight};
    Finger fingers_[Input::kMaxTouches];
};

}  // namespace engine
