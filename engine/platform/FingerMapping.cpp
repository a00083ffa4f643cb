/*
 * Turns mouse, space bar, gamepad and touchscreen input into the engine's touches. Each source
 * holds a slot in fingers_, and the slot's index is the finger id passed to Input, so one press
 * keeps one id from Began to Ended or Canceled. The mouse and space bar have fixed slots, while
 * touches and pad buttons share a pool and are found again by their platform id. Surface positions
 * go through Letterbox with view_ before Input sees them.
 */
#include "engine/platform/FingerMapping.h"

namespace engine {

// Starts a touch only if the point maps into the game's picture. On false the slot stays up, so
// callers fill in its owner only after success.
bool FingerMapping::Press(Finger& finger, int fingerId, Vector2 surface) {
    Vector2 game;
    if (!Letterbox::ToGame(view_, surface, game)) return false;
    finger.down = true;
    finger.position = game;
    Input::InjectTouch(fingerId, TouchPhase::Began, game);
    return true;
}

void FingerMapping::Move(Finger& finger, int fingerId, Vector2 surface) {
    if (!finger.down) return;
    // A drag that leaves the picture is clamped to it rather than dropped, unlike a press, which
    // is refused there.
    finger.position = Letterbox::ClampToGame(view_, surface);
    Input::InjectTouch(fingerId, TouchPhase::Moved, finger.position);
}

void FingerMapping::Release(Finger& finger, int fingerId, Vector2 surface) {
    if (!finger.down) return;
    finger.down = false;
    finger.position = Letterbox::ClampToGame(view_, surface);
    Input::InjectTouch(fingerId, TouchPhase::Ended, finger.position);
}

void FingerMapping::MouseButton(bool down, Vector2 surface) {
    Finger& mouse = fingers_[kMouseFinger];
    if (!down) {
        Release(mouse, kMouseFinger, surface);
    } else if (mouse.down) {
        Move(mouse, kMouseFinger, surface);  // a press whose release went missing
    } else if (!Press(mouse, kMouseFinger, surface)) {
        // The press fell outside the picture, so no touch begins and only the mouse position is
        // updated.
        Input::InjectMousePosition(Letterbox::ClampToGame(view_, surface));
    }
}

void FingerMapping::MouseMotion(Vector2 surface) {
    Finger& mouse = fingers_[kMouseFinger];
    if (mouse.down)
        Move(mouse, kMouseFinger, surface);
    else
        Input::InjectMousePosition(Letterbox::ClampToGame(view_, surface));
}

Vector2 FingerMapping::Middle() const {
    // The control form's touch area, away from the buttons along the HUD's
    // edges and the result forms' lower ones.
    return {view_.x + view_.width * 0.5f, view_.y + view_.height * 0.5f};
}

void FingerMapping::SpaceBar(bool down, bool repeat) {
    Finger& space = fingers_[kSpaceBarFinger];
    // Key repeats are dropped, and so is a release with no press behind it, for example after
    // CancelAll().
    if (repeat || down == space.down) return;
    if (down) {
        Press(space, kSpaceBarFinger, Middle());
    } else {
        // Ends at the stored position instead of calling Release() with Middle(), so a view_ that
        // changed during the hold does not shift the touch.
        space.down = false;
        Input::InjectTouch(kSpaceBarFinger, TouchPhase::Ended, space.position);
    }
}

int FingerMapping::TouchSlot(int64_t platformId) const {
    // The pad test matters because pad ids and touch ids share platformId and may have equal
    // values.
    for (int i = kFirstTouchFinger; i < kFirstTouchFinger + kTouchFingers; ++i)
        if (fingers_[i].down && !fingers_[i].pad && fingers_[i].platformId == platformId) return i;
    return -1;
}

// Several buttons of one pad can be held at once, so the pad id alone does not identify a slot.
int FingerMapping::PadSlot(int64_t padId, int button) const {
    for (int i = kFirstTouchFinger; i < kFirstTouchFinger + kTouchFingers; ++i)
        if (fingers_[i].down && fingers_[i].pad && fingers_[i].platformId == padId &&
            fingers_[i].padButton == button)
            return i;
    return -1;
}

void FingerMapping::PadButton(int64_t padId, int button, bool down) {
    int slot = PadSlot(padId, button);
    if (!down) {
        // A release without a slot is ignored: its press may have found no free finger, or been
        // cancelled since.
        if (slot >= 0) {
            fingers_[slot].down = false;
            Input::InjectTouch(slot, TouchPhase::Ended, fingers_[slot].position);
        }
        return;
    }
    if (slot >= 0) return;  // a press whose release went missing
    for (int i = kFirstTouchFinger; i < kFirstTouchFinger + kTouchFingers; ++i)
        if (!fingers_[i].down) {
            if (Press(fingers_[i], i, Middle())) {
                fingers_[i].pad = true;
                fingers_[i].platformId = padId;
                fingers_[i].padButton = button;
            }
            // Stops at the first free slot even when Press() refused, as another slot would map
            // the same point.
            return;
        }
    // Every finger is taken: this press is not tracked, like an extra touch.
}

void FingerMapping::PadTrigger(int64_t padId, int trigger, float amount) {
    // Triggers are numbered after the buttons from kFirstTriggerButton, so trigger 1 becomes
    // kFirstTriggerButton + 1 and can use PadButton() and its slots.
    const int button = kFirstTriggerButton + trigger;
    const bool down = PadSlot(padId, button) >= 0;
    // The current state picks the threshold: an upright trigger is tested against kTriggerDown, a
    // held one against kTriggerUp. PadButton() is thus called only on a change, not for each new
    // amount.
    if (!down && amount >= kTriggerDown)
        PadButton(padId, button, true);
    else if (down && amount < kTriggerUp)
        PadButton(padId, button, false);
}

// A pad that is gone sends no more releases, so its held buttons are ended here and their slots
// freed.
void FingerMapping::PadRemoved(int64_t padId) {
    for (int i = kFirstTouchFinger; i < kFirstTouchFinger + kTouchFingers; ++i) {
        Finger& f = fingers_[i];
        if (!f.down || !f.pad || f.platformId != padId) continue;
        f.down = false;
        Input::InjectTouch(i, TouchPhase::Ended, f.position);
    }
}

void FingerMapping::TouchDown(int64_t platformId, Vector2 surface) {
    // A second down for an id already tracked counts as a move, so one finger never takes two
    // slots.
    if (int slot = TouchSlot(platformId); slot >= 0) {
        Move(fingers_[slot], slot, surface);
        return;
    }
    for (int i = kFirstTouchFinger; i < kFirstTouchFinger + kTouchFingers; ++i)
        if (!fingers_[i].down) {
            if (Press(fingers_[i], i, surface)) {
                fingers_[i].pad = false;
                fingers_[i].platformId = platformId;
            }
            return;
        }
    // More fingers than slots: the extra ones are not tracked.
}

void FingerMapping::TouchMotion(int64_t platformId, Vector2 surface) {
    if (int slot = TouchSlot(platformId); slot >= 0) Move(fingers_[slot], slot, surface);
}

void FingerMapping::TouchUp(int64_t platformId, Vector2 surface) {
    if (int slot = TouchSlot(platformId); slot >= 0) Release(fingers_[slot], slot, surface);
}

void FingerMapping::TouchCancel(int64_t platformId) {
    if (int slot = TouchSlot(platformId); slot >= 0) Cancel(fingers_[slot], slot);
}

// Reports Canceled rather than Ended, so that receivers can tell an interrupted touch from a
// finished one. It uses the last known position, as a cancel brings none.
void FingerMapping::Cancel(Finger& finger, int fingerId) {
    if (!finger.down) return;
    finger.down = false;
    Input::InjectTouch(fingerId, TouchPhase::Canceled, finger.position);
}

// Fingers already up are skipped by Cancel(), so a second call injects nothing.
void FingerMapping::CancelAll() {
    for (int i = 0; i < Input::kMaxTouches; ++i) Cancel(fingers_[i], i);
}

int FingerMapping::DownCount() const {
    int n = 0;
    // down adds 1 when set and 0 when not.
    for (const Finger& f : fingers_) n += f.down;
    return n;
}

}  // namespace engine
