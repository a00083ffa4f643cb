/*
 * Turns injected input into a snapshot that stays steady for a whole frame. InjectTouch queues
 * events stamped with the current frame, and Sync() applies them from the next frame on, holding
 * some back so that no press or release goes unseen. The getters call Sync() first; the first call
 * in a frame does the work and later ones return at once. Buttons 1 and 2 wait a frame in the same
 * way, while button 0 is read from finger 0.
 */
#include "engine/platform/Input.h"

#include "engine/core/Engine.h"
#include "engine/platform/InputRecording.h"

#include <array>

namespace engine {

namespace {

struct PendingEvent {
    int finger;
    TouchPhase phase;
    Vector2 position;
    uint64_t queuedAt;  ///< frame counter when queued; applies from the next frame
};

struct State {
    std::array<Touch, Input::kMaxTouches> touches{};
    int touchCount = 0;
    std::array<PendingEvent, 64> pending{};
    int pendingCount = 0;
    // No real frame number, so the very first Sync() runs even at frame 0.
    uint64_t syncedFrame = UINT64_MAX;
    Vector2 mouse{0, 0};
    // Buttons 1 and 2: held now, and the frame of the last change.
    bool held[3] = {};
    bool pendingHeld[3] = {};
    uint64_t pendingHeldAt[3] = {};
    // Keeps a button that was never pressed from reporting a release at frame 0.
    uint64_t changedFrame[3] = {UINT64_MAX, UINT64_MAX, UINT64_MAX};
};

State& S() {
    static State s;
    return s;
}

uint64_t CurrentFrame() {
    // Without an engine the frame stays 0, so queued events wait.
    return Engine::Instance() ? Engine::Instance()->FrameCount() : 0;
}

int FindTouch(const State& s, int finger) {
    for (int i = 0; i < s.touchCount; ++i)
        if (s.touches[i].fingerId == finger) return i;
    return -1;
}

void RemoveTouch(State& s, int index) {
    // Shifts down instead of swapping in the last entry, so the remaining touches keep their
    // order.
    for (int i = index; i + 1 < s.touchCount; ++i) s.touches[i] = s.touches[i + 1];
    --s.touchCount;
}

}  // namespace

void Input::Sync() {
    State& s = S();
    uint64_t frame = CurrentFrame();
    if (frame == s.syncedFrame) return;
    s.syncedFrame = frame;

    // Last frame's endings go, the rest rest.
    for (int i = s.touchCount - 1; i >= 0; --i) {
        // Walked from the end, because a removal then shifts only entries already handled.
        Touch& t = s.touches[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            RemoveTouch(s, i);
        else {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {0, 0};
        }
    }

    // Apply queued events in order until one would hide another's phase
    // (a finger that began this frame ending in the same frame); the rest wait a frame.
    int applied = 0;
    // Each break below leaves the event and everything after it queued, so order holds across
    // fingers; each continue uses the event up without effect.
    for (; applied < s.pendingCount; ++applied) {
        const PendingEvent& e = s.pending[applied];
        if (e.queuedAt >= frame) break;  // queued during this frame: next frame's
        int idx = FindTouch(s, e.finger);
        if (e.phase == TouchPhase::Began) {
            if (idx >= 0 &&
                (s.touches[idx].phase == TouchPhase::Ended || s.touches[idx].phase == TouchPhase::Canceled))
                break;  // lifted and pressed again: the new press is next frame's
            if (idx < 0) {
                // The later moves and release of this finger find no touch and are dropped too.
                if (s.touchCount == kMaxTouches) continue;  // more fingers than we track
                Touch& t = s.touches[s.touchCount++];
                t = Touch{e.finger, e.position, {0, 0}, TouchPhase::Began};
            } else {
                // A second press of a finger still down is taken as a move.
                Touch& t = s.touches[idx];
                t.deltaPosition += e.position - t.position;
                t.position = e.position;
                if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            }
        } else if (idx < 0) {
            continue;
        } else {
            Touch& t = s.touches[idx];
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
            // Press and release both queued in frame 10: frame 11 applies the Began and stops
            // here, frame 12 turns the touch Stationary and applies the Ended, and frame 13
            // removes it.
            if ((e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) &&
                t.phase == TouchPhase::Began)
                break;  // keep the Began visible for a whole frame
            // Deltas add up within a frame: x going from 10 to 14 and then to 20 gives 4 + 6 = 10.
            t.deltaPosition += e.position - t.position;
            t.position = e.position;
            if (e.phase == TouchPhase::Moved) {
                // A touch that began this frame stays Began although it has moved, so the press is
                // not hidden.
                if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            } else if (e.phase != TouchPhase::Stationary) {
                t.phase = e.phase;
            }
        }
        // Finger 0 is the mouse. Events skipped above never get here, so only applied ones move
        // the pointer.
        if (e.finger == 0) s.mouse = e.position;
    }
    // Moves the waiting events to the front: with 5 pending and 3 applied, slots 3 and 4 become 0
    // and 1.
    for (int i = applied; i < s.pendingCount; ++i) s.pending[i - applied] = s.pending[i];
    s.pendingCount -= applied;

    // Index 0 is unused here. Only the latest requested state is kept for each button, not a
    // queue.
    for (int b = 1; b < 3; ++b)
        if (s.pendingHeld[b] != s.held[b] && s.pendingHeldAt[b] < frame) {
            s.held[b] = s.pendingHeld[b];
            s.changedFrame[b] = frame;
        }
}

int Input::TouchCount() {
    Sync();
    return S().touchCount;
}

Touch Input::GetTouch(int index) {
    Sync();
    const State& s = S();
    // A bad index gives a default Touch, so callers may ask without checking the count.
    if (index < 0 || index >= s.touchCount) return Touch{};
    return s.touches[index];
}

bool Input::GetMouseButtonDown(int button) {
    Sync();
    const State& s = S();
    if (button == 0) {
        int i = FindTouch(s, 0);
        return i >= 0 && s.touches[i].phase == TouchPhase::Began;
    }
    if (button < 0 || button > 2) return false;
    // Sync() has just set syncedFrame to the current frame, so this holds only in the frame the
    // button went down.
    return s.held[button] && s.changedFrame[button] == s.syncedFrame;
}

bool Input::GetMouseButtonUp(int button) {
    Sync();
    const State& s = S();
    if (button == 0) {
        int i = FindTouch(s, 0);
        // A cancelled touch also counts as a release, so code waiting for the button to come up is
        // not left hanging.
        return i >= 0 &&
               (s.touches[i].phase == TouchPhase::Ended || s.touches[i].phase == TouchPhase::Canceled);
    }
    if (button < 0 || button > 2) return false;
    return !s.held[button] && s.changedFrame[button] == s.syncedFrame;
}

bool Input::GetMouseButton(int button) {
    Sync();
    const State& s = S();
    if (button == 0) {
        int i = FindTouch(s, 0);
        return i >= 0 && s.touches[i].phase != TouchPhase::Ended &&
               s.touches[i].phase != TouchPhase::Canceled;
    }
    if (button < 0 || button > 2) return false;
    return s.held[button];
}

Vector2 Input::MousePosition() {
    Sync();
    return S().mouse;
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    State& s = S();
    if (s.pendingCount == static_cast<int>(s.pending.size())) {
        // A stalled frame flooded with moves: fold the oldest away rather than lose a press or release.
        for (int i = 0; i < s.pendingCount; ++i)
            if (s.pending[i].phase == TouchPhase::Moved) {
                // Losing a move loses no distance: the finger's next event measures its delta from
                // the last applied position.
                for (int j = i; j + 1 < s.pendingCount; ++j) s.pending[j] = s.pending[j + 1];
                --s.pendingCount;
                break;
            }
        // With no Moved to give up, the new event is dropped and not recorded either.
        if (s.pendingCount == static_cast<int>(s.pending.size())) return;
    }
    s.pending[s.pendingCount++] = {fingerId, phase, position, CurrentFrame()};
    InputRecording::Note({InputEvent::Kind::Touch, fingerId, static_cast<int>(phase), position, false});
}

void Input::InjectMouseButton(int button, bool down) {
    if (button < 1 || button > 2) return;
    S().pendingHeld[button] = down;
    S().pendingHeldAt[button] = CurrentFrame();
}

void Input::InjectMousePosition(Vector2 position) {
    // Takes effect at once, without the queue; a later applied event of finger 0 overwrites it.
    S().mouse = position;
}

void Input::Reset() {
    // Also clears syncedFrame, so the next getter syncs again even within the same frame.
    S() = State{};
}

}  // namespace engine
