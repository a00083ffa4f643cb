// The event kinds a UI object can handle and the data that travels with them.
// The numbers of EventTriggerType are stable: form assets store them.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

enum class EventTriggerType : int {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

inline constexpr int kEventTriggerTypeCount = 17;

/// Every event carries at least this; `used` lets a handler mark it consumed.
struct BaseEventData {
    virtual ~BaseEventData() = default;
    bool used = false;
    void Use() { used = true; }
};

/// One pointer (a finger; the mouse is finger 0). Positions are screen pixels,
/// origin at the bottom left. Object pointers are valid during the call only.
struct PointerEventData : BaseEventData {
    int pointerId = 0;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};  ///< pixels moved since the previous event of this pointer
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};
    GameObject* pointerCurrentRaycast = nullptr;  ///< topmost hit graphic's object, or null
    GameObject* pointerEnter = nullptr;           ///< object that received the last enter
    GameObject* pointerPress = nullptr;           ///< object that took the press (down or click handler)
    GameObject* rawPointerPress = nullptr;        ///< object hit at press, handler or not
    GameObject* pointerDrag = nullptr;            ///< object that takes drags of this press
    bool eligibleForClick = false;
    bool dragging = false;
    int clickCount = 0;
    float clickTime = 0;  ///< unscaled seconds of the last click
};

/// Navigation input (move kind); the game sends none yet, kept for the handler signature.
struct AxisEventData : BaseEventData {
    Vector2 moveVector{0, 0};
};

}  // namespace engine
