/*
 * Turns touches and fed pointer events into UI events such as press, click, drag, hover and
 * scroll, and sends them to the objects under the pointer. Update and FeedPointer both lead to
 * ProcessPointer, which raycasts the canvases, updates that pointer's state and calls the
 * handlers; Release ends a press or drag. Each pointer id has its own PointerState, which lasts
 * between events. Handlers may destroy objects, so the state is read again through its handles and
 * RefreshData runs before events are sent.
 */
#include "engine/ui/EventSystem.h"

#include "engine/platform/Input.h"
#include "engine/platform/InputRecording.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<EventSystem*> gSystems;

// Topmost hit within one subtree: later children first (they draw on top),
// then the object's own graphics. Inactive subtrees are skipped whole.
GameObject* HitTree(Transform* t, Vector2 canvasPoint) {
    GameObject* go = t->gameObject();
    // ActiveSelf is enough here: the walk starts at an enabled root canvas and goes down through
    // active objects, so the ancestors have been checked already.
    if (!go->ActiveSelf() || go->IsDestroying()) return nullptr;
    const auto& children = t->Children();
    for (size_t i = children.size(); i-- > 0;)
        if (GameObject* h = HitTree(children[i], canvasPoint)) return h;
    for (auto& c : go->Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->raycastTarget && g->IsActiveAndEnabled() && g->Raycast(canvasPoint)) return go;
    }
    return nullptr;
}
}  // namespace

EventSystem* EventSystem::Current() {
    // The system enabled last is current; when it is disabled, the one enabled before it takes
    // over again.
    return gSystems.empty() ? nullptr : gSystems.back();
}

void EventSystem::Update() {
    // Each touch shows one phase per frame; stationary ones have nothing new.
    for (int i = 0, n = Input::TouchCount(); i < n; ++i) {
        Touch t = Input::GetTouch(i);
        // Fingers beyond the table are dropped quietly here, before State would log an error for
        // them on every frame.
        if (t.fingerId < 0 || t.fingerId >= kMaxPointers) continue;
        switch (t.phase) {
            case TouchPhase::Began: ProcessPointer(t.fingerId, PointerPhase::Down, t.position); break;
            case TouchPhase::Moved: ProcessPointer(t.fingerId, PointerPhase::Move, t.position); break;
            case TouchPhase::Ended: ProcessPointer(t.fingerId, PointerPhase::Up, t.position); break;
            case TouchPhase::Canceled: ProcessPointer(t.fingerId, PointerPhase::Cancel, t.position); break;
            case TouchPhase::Stationary: break;
        }
    }
}

void EventSystem::OnEnable() {
    sorted_.reserve(16);
    gSystems.push_back(this);
}

void EventSystem::OnDisable() {
    gSystems.erase(std::remove(gSystems.begin(), gSystems.end(), this), gSystems.end());
    // Nothing stays pressed or hovered across a disable; no events are sent from here.
    for (auto& s : pointers_) s = PointerState{};
}

GameObject* EventSystem::Raycast(Vector2 screenPosition) {
    sorted_.clear();
    // Nested canvases are left out because HitTree reaches them through their root, in child
    // order.
    for (Canvas* c : Canvas::ActiveCanvases())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) sorted_.push_back(c);
    std::sort(sorted_.begin(), sorted_.end(),
              [](const Canvas* a, const Canvas* b) { return Canvas::DrawsAbove(a, b); });
    for (Canvas* c : sorted_) {
        // The screen may have changed since this canvas last updated, and the hit test needs the
        // current rects.
        c->RefreshLayout();
        if (GameObject* h = HitTree(c->transform(), c->ScreenToCanvas(screenPosition))) return h;
    }
    return nullptr;
}

EventSystem::PointerState* EventSystem::State(int pointerId) {
    if (pointerId < 0 || pointerId >= kMaxPointers) {
        Log::Error("EventSystem: pointer id {} out of range 0..{}, ignored", pointerId, kMaxPointers - 1);
        return nullptr;
    }
    return &pointers_[static_cast<size_t>(pointerId)];
}

// Handlers see plain pointers, valid for the call; the state keeps weak handles.
void EventSystem::RefreshData(PointerState& s) {
    // The event data is reused from one event to the next, so the used mark left by the last
    // handler has to go. Objects destroyed since then come out of their handles as null.
    s.data.used = false;
    s.data.pointerCurrentRaycast = s.hit.Get();
    s.data.pointerEnter = s.enter.Get();
    s.data.pointerPress = s.press.Get();
    s.data.rawPointerPress = s.rawPress.Get();
    s.data.pointerDrag = s.drag.Get();
}

void EventSystem::UpdateHover(PointerState& s, GameObject* hit) {
    GameObject* target = ExecuteEvents::GetEventHandler(hit, EventTriggerType::PointerEnter);
    GameObject* old = s.enter.Get();
    // Moving within one handler's area sends nothing. Otherwise the old object hears its exit
    // while it is still recorded as entered, and the new one is recorded before its enter event.
    if (target == old) return;
    if (old) {
        RefreshData(s);
        ExecuteEvents::Execute(old, s.data, EventTriggerType::PointerExit);
    }
    s.enter = target;
    if (target) {
        RefreshData(s);
        ExecuteEvents::Execute(target, s.data, EventTriggerType::PointerEnter);
    }
}

void EventSystem::ProcessPointer(int pointerId, PointerPhase phase, Vector2 screenPosition) {
    PointerState* ps = State(pointerId);
    if (!ps) return;
    PointerState& s = *ps;
    PointerEventData& d = s.data;
    d.pointerId = pointerId;
    // Must be taken before the position is overwritten: a move from (100, 200) to (110, 195) gives
    // (10, -5).
    d.delta = phase == PointerPhase::Down ? Vector2(0, 0) : screenPosition - d.position;
    d.position = screenPosition;

    GameObject* hit = Raycast(screenPosition);
    s.hit = hit;
    s.overUI = hit != nullptr;

    switch (phase) {
        case PointerPhase::Down: {
            // Ending it as cancelled sends PointerUp, and EndDrag if a drag was running, but no
            // click or drop.
            if (s.down) Release(s, hit, true);  // a lost up: finish the old press first
            UpdateHover(s, hit);
            s.down = true;
            d.pressPosition = screenPosition;
            d.eligibleForClick = true;
            d.dragging = false;
            s.rawPress = hit;
            RefreshData(s);
            GameObject* press = ExecuteEvents::ExecuteHierarchy(hit, d, EventTriggerType::PointerDown);
            // An object that only clicks still owns the press, so its click can come.
            if (!press) press = ExecuteEvents::GetEventHandler(hit, EventTriggerType::PointerClick);
            s.press = press;
            // The drag handler is looked up apart from the press, so a button inside a scrolling
            // list can hold the press while the list holds the drag.
            GameObject* drag = ExecuteEvents::GetEventHandler(hit, EventTriggerType::Drag);
            s.drag = drag;
            if (drag) {
                RefreshData(s);
                ExecuteEvents::Execute(drag, d, EventTriggerType::InitializePotentialDrag);
            }
            break;
        }
        case PointerPhase::Move: {
            UpdateHover(s, hit);
            GameObject* drag = s.drag.Get();
            if (!s.down || !drag) break;
            // The distance is counted from the press point, not from the last move, so slow drags
            // start too: with a threshold of 10, three moves of 4 the same way give 4, 8 and 12,
            // and the third begins the drag.
            if (!d.dragging &&
                Distance(Vector3(screenPosition - d.pressPosition, 0), vec3::zero) >= dragThreshold) {
                RefreshData(s);
                ExecuteEvents::Execute(drag, d, EventTriggerType::BeginDrag);
                // Set after the handler has run, so BeginDrag still sees dragging as false. The
                // first Drag event follows below within the same move.
                d.dragging = true;
                // A drag taken by another object ends the press: no click after it.
                GameObject* press = s.press.Get();
                // When one object holds both press and drag, the press stays and a click may still
                // follow on release.
                if (press && press != drag) {
                    RefreshData(s);
                    ExecuteEvents::Execute(press, d, EventTriggerType::PointerUp);
                    d.eligibleForClick = false;
                    s.press.Reset();
                    s.rawPress.Reset();
                }
            }
            if (d.dragging && s.drag.Get()) {
                RefreshData(s);
                ExecuteEvents::Execute(s.drag.Get(), d, EventTriggerType::Drag);
            }
            break;
        }
        case PointerPhase::Up:
        case PointerPhase::Cancel:
            // An up without a press before it sends no release events.
            if (s.down) Release(s, hit, phase == PointerPhase::Cancel);
            // A lifted finger hovers nothing; the mouse (0) keeps hovering until it moves off.
            if (pointerId > 0 || phase == PointerPhase::Cancel) {
                UpdateHover(s, nullptr);
                s.overUI = false;
                s.hit.Reset();
            }
            break;
    }
}

void EventSystem::FeedPointer(int pointerId, PointerPhase phase, Vector2 screenPosition) {
    EventSystem* es = Current();
    if (!es) return;
    // Written down before it is handled: a handler may feed another pointer.
    InputRecording::Note(
        {InputEvent::Kind::Pointer, pointerId, static_cast<int>(phase), screenPosition, false});
    es->ProcessPointer(pointerId, phase, screenPosition);
}

// Ends a press in a fixed order: PointerUp, click, Drop on what lies under the pointer, then
// EndDrag. A cancelled release skips the click and the drop. The state is cleared last, so
// handlers still find the pointer down and can see what was pressed or dragged.
void EventSystem::Release(PointerState& s, GameObject* hit, bool cancelled) {
    PointerEventData& d = s.data;
    if (GameObject* press = s.press.Get()) {
        RefreshData(s);
        ExecuteEvents::Execute(press, d, EventTriggerType::PointerUp);
        GameObject* clickTarget = ExecuteEvents::GetEventHandler(hit, EventTriggerType::PointerClick);
        // A click needs the release to resolve to the object that took the press; sliding off a
        // button before lifting gives just the PointerUp.
        if (!cancelled && d.eligibleForClick && press == clickTarget) {
            float now = Time::UnscaledTime();
            // Clicks at 1.0, 1.2 and 1.4 seconds count 1, 2 and 3; the next at 1.8 comes 0.4 later
            // and starts again at 1.
            d.clickCount = (d.clickCount > 0 && now - d.clickTime < 0.3f) ? d.clickCount + 1 : 1;
            d.clickTime = now;
            RefreshData(s);
            ExecuteEvents::Execute(press, d, EventTriggerType::PointerClick);
        }
    }
    if (d.dragging && s.drag.Get()) {
        if (!cancelled) {
            RefreshData(s);
            ExecuteEvents::ExecuteHierarchy(hit, d, EventTriggerType::Drop);
        }
        RefreshData(s);
        // Fetched again because a Drop handler may have destroyed the dragged object.
        if (GameObject* drag = s.drag.Get()) ExecuteEvents::Execute(drag, d, EventTriggerType::EndDrag);
    }
    d.eligibleForClick = false;
    d.dragging = false;
    s.down = false;
    s.press.Reset();
    s.rawPress.Reset();
    s.drag.Reset();
}

// Offers pointers that are down but hold neither press nor drag to whatever lies under them now,
// and answers how many found a PointerDown handler. Such a press gets its PointerUp later but no
// click, and since no drag object is set, moving it starts no drag.
int EventSystem::RetrySwallowedPresses() {
    int handed = 0;
    for (PointerState& s : pointers_) {
        if (!s.down || s.press.Get() || s.drag.Get()) continue;
        GameObject* hit = Raycast(s.data.position);
        GameObject* target = ExecuteEvents::GetEventHandler(hit, EventTriggerType::PointerDown);
        if (!target) continue;
        s.hit = hit;
        s.overUI = true;
        s.rawPress = hit;
        s.data.pressPosition = s.data.position;
        s.data.delta = {0, 0};
        s.data.eligibleForClick = false;  // the finger came down on something else
        s.data.dragging = false;
        UpdateHover(s, hit);
        RefreshData(s);
        s.press = ExecuteEvents::ExecuteHierarchy(hit, s.data, EventTriggerType::PointerDown);
        ++handed;
    }
    return handed;
}

void EventSystem::ProcessScroll(int pointerId, Vector2 screenPosition, Vector2 scrollDelta) {
    PointerState* ps = State(pointerId);
    if (!ps) return;
    ps->data.pointerId = pointerId;
    ps->data.position = screenPosition;
    ps->data.scrollDelta = scrollDelta;
    GameObject* hit = Raycast(screenPosition);
    ps->hit = hit;
    ps->overUI = hit != nullptr;
    RefreshData(*ps);
    ExecuteEvents::ExecuteHierarchy(hit, ps->data, EventTriggerType::Scroll);
    // Cleared so that later events of this pointer do not carry the old scroll.
    ps->data.scrollDelta = {0, 0};
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // A negative id asks about all pointers at once. The answer is the one stored at the pointer's
    // last event; nothing is raycast here.
    if (pointerId < 0) {
        for (auto& s : pointers_)
            if (s.overUI) return true;
        return false;
    }
    if (pointerId >= kMaxPointers) return false;
    return pointers_[static_cast<size_t>(pointerId)].overUI;
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    EventSystem* es = Current();
    return es && es->IsPointerOverGameObject(pointerId);
}

bool EventSystem::IsPointerDown(int pointerId) const {
    // An id outside the table answers false without the error State would log.
    return pointerId >= 0 && pointerId < kMaxPointers && pointers_[static_cast<size_t>(pointerId)].down;
}

}  // namespace engine
