// Routes pointers to UI objects. The input layer feeds every finger's down,
// move and up through ProcessPointer (screen pixels, bottom-left origin; the
// mouse is finger 0); the event system hit-tests the canvases top-down and
// delivers the pointer kinds to the nearest handler upwards from the topmost
// hit, like this:
//   down:  enter (on a new hover target), pointer down; the drag target gets
//          initialize-potential-drag
//   move:  enter/exit as the hover target changes; past the drag threshold
//          begin drag once, then drag on every move
//   up:    pointer up on the object that took the down; click when the release
//          is over that same object and no drag intervened; drop on the hit
//          object and end drag after a drag; touch fingers (id > 0) also exit
// Hit-testing: canvases by sorting order (higher first, ties by later enable),
// within a canvas later siblings and children before earlier ones and their
// parents; only active, enabled graphics with raycastTarget count. A topmost
// hit with no handler up to its root swallows the event.
//
// Selection and navigation kinds (select, submit, move, ...) are not sent:
// the game has no keyboard navigation.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

#include <array>
#include <vector>

namespace engine {

class Canvas;
class GameObject;

enum class PointerPhase { Down, Move, Up, Cancel };

class EventSystem : public Behaviour {
public:
    static constexpr int kMaxPointers = 10;

    /// The most recently enabled event system, or null.
    static EventSystem* Current();

    /// Pixels a pressed pointer must move before a drag begins.
    float dragThreshold = 10;

    /// One pointer change; ids outside 0..kMaxPointers-1 are refused with an error.
    void ProcessPointer(int pointerId, PointerPhase phase, Vector2 screenPosition);
    /// ProcessPointer on the current event system; nothing when there is none.
    static void FeedPointer(int pointerId, PointerPhase phase, Vector2 screenPosition);
    /// A wheel turn at `screenPosition` (scroll kind, to the nearest scroll handler).
    void ProcessScroll(int pointerId, Vector2 screenPosition, Vector2 scrollDelta);

    /// The object of the topmost raycast-target graphic at the point, or null.
    GameObject* Raycast(Vector2 screenPosition);
    /// True when the pointer's last position was over UI (any pointer when id < 0).
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// True when any pointer of the current event system is over UI.
    static bool IsPointerOverUI(int pointerId = -1);

    /// True while that pointer is down.
    bool IsPointerDown(int pointerId) const;

    /// A finger held down whose press nothing took (it landed on a graphic
    /// without handlers, such as a mask) is pressed again where it is now, if
    /// something there takes presses; that object then gets its up as well.
    /// No click follows such a press. Answers how many presses were handed over.
    int RetrySwallowedPresses();

    void OnEnable() override;
    void OnDisable() override;
    /// Routes this frame's touches from Input (the mouse is finger 0).
    void Update() override;

private:
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> hit, enter, press, rawPress, drag;
        bool down = false;
        bool overUI = false;
    };

    PointerState* State(int pointerId);
    void RefreshData(PointerState& s);
    void UpdateHover(PointerState& s, GameObject* hit);
    void Release(PointerState& s, GameObject* hit, bool cancelled);

    std::array<PointerState, kMaxPointers> pointers_;
    std::vector<Canvas*> sorted_;  ///< scratch, reused by every raycast
};

}  // namespace engine
