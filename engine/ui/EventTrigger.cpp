/*
 * Dispatches events to listeners stored by kind and keeps the entry list stable while they run.
 * OnEvent picks the virtual handler for a kind, whose default body calls Execute to walk entries_.
 * While running_ is above zero, additions wait in pendingEntries_ and a clear only sets cleared_.
 * Settle applies both when the outermost Execute finishes.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void EventTrigger::AddEntry(EventTriggerType type, std::function<void(BaseEventData&)> cb) {
    EventTriggerEntry e;
    e.eventID = type;
    e.callback.AddListener(std::move(cb));
    // Entries added by a listener join after the run, so the list is never reshaped under it.
    if (running_ > 0)
        pendingEntries_.push_back(std::move(e));
    else
        entries_.push_back(std::move(e));
}

// During a run this also discards additions queued so far, but an entry added after the clear
// survives it.
void EventTrigger::ClearEntries() {
    if (running_ > 0) {
        cleared_ = true;
        pendingEntries_.clear();
    } else {
        entries_.clear();
    }
}

// Answers as if postponed changes were already applied: after a clear inside a listener the old
// entries stop counting, while queued ones count at once.
bool EventTrigger::HasEntry(EventTriggerType type) const {
    if (!cleared_)
        for (auto& e : entries_)
            if (e.eventID == type) return true;
    for (auto& e : pendingEntries_)
        if (e.eventID == type) return true;
    return false;
}

void EventTrigger::Execute(EventTriggerType type, BaseEventData& data) {
    // A depth count rather than a flag, because a listener may raise another event on this same
    // trigger.
    ++running_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && !cleared_; ++i)
        if (entries_[i].eventID == type) entries_[i].callback.Invoke(data);
    // An inner run must not settle: it would reshape entries_ while an outer loop still indexes
    // it.
    if (--running_ == 0) Settle();
}

// The clear comes before the append so that later additions are kept. With entries A and B, a
// listener that clears and then adds C leaves C alone.
void EventTrigger::Settle() {
    if (cleared_) {
        entries_.clear();
        cleared_ = false;
    }
    for (auto& e : pendingEntries_) entries_.push_back(std::move(e));
    pendingEntries_.clear();
}

void EventTrigger::OnEvent(EventTriggerType type, BaseEventData& data) {
    auto* p = dynamic_cast<PointerEventData*>(&data);
    // The call through a member pointer still dispatches virtually, so a subclass override runs.
    // Data that is not PointerEventData is logged and dropped.
    auto pointer = [&](void (EventTrigger::*fn)(PointerEventData&)) {
        if (p)
            (this->*fn)(*p);
        else
            Log::Error("EventTrigger on '{}': event {} needs pointer data", gameObject()->Name(),
                       static_cast<int>(type));
    };
    switch (type) {
        case EventTriggerType::PointerEnter:
            pointer(&EventTrigger::OnPointerEnter);
            break;
        case EventTriggerType::PointerExit:
            pointer(&EventTrigger::OnPointerExit);
            break;
        case EventTriggerType::PointerDown:
            pointer(&EventTrigger::OnPointerDown);
            break;
        case EventTriggerType::PointerUp:
            pointer(&EventTrigger::OnPointerUp);
            break;
        case EventTriggerType::PointerClick:
            pointer(&EventTrigger::OnPointerClick);
            break;
        case EventTriggerType::Drag:
            pointer(&EventTrigger::OnDrag);
            break;
        case EventTriggerType::Drop:
            pointer(&EventTrigger::OnDrop);
            break;
        case EventTriggerType::Scroll:
            pointer(&EventTrigger::OnScroll);
            break;
        case EventTriggerType::UpdateSelected:
            OnUpdateSelected(data);
            break;
        case EventTriggerType::Select:
            OnSelect(data);
            break;
        case EventTriggerType::Deselect:
            OnDeselect(data);
            break;
        case EventTriggerType::Move:
            // Move carries its own data type, so it needs a separate cast instead of the pointer
            // helper.
            if (auto* a = dynamic_cast<AxisEventData*>(&data))
                OnMove(*a);
            else
                Log::Error("EventTrigger on '{}': move event needs axis data", gameObject()->Name());
            break;
        case EventTriggerType::InitializePotentialDrag:
            pointer(&EventTrigger::OnInitializePotentialDrag);
            break;
        case EventTriggerType::BeginDrag:
            pointer(&EventTrigger::OnBeginDrag);
            break;
        case EventTriggerType::EndDrag:
            pointer(&EventTrigger::OnEndDrag);
            break;
        case EventTriggerType::Submit:
            OnSubmit(data);
            break;
        case EventTriggerType::Cancel:
            OnCancel(data);
            break;
    }
}

}  // namespace engine
