// The pointer-event trigger: a component holding entries {event kind,
// listeners}. It takes every kind of event that reaches it (so it stops the
// search upwards even for kinds it has no entry for) and runs the listeners of
// the entries of that kind, in entry order. Subclasses override the per-kind
// handlers to do otherwise (pass unhandled kinds on to an ancestor, say).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/TriggerEvent.h"

#include <functional>
#include <vector>

namespace engine {

struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
};

class EventTrigger : public Behaviour, public IEventHandler {
public:
    /// Appends an entry of that kind whose only listener is `cb`.
    void AddEntry(EventTriggerType type, std::function<void(BaseEventData&)> cb);
    /// Drops every entry; from inside a listener the remaining listeners do not run.
    void ClearEntries();
    const std::vector<EventTriggerEntry>& Entries() const { return entries_; }
    /// True when at least one entry has that kind.
    bool HasEntry(EventTriggerType type) const;

    bool HandlesEvent(EventTriggerType) const override { return true; }
    void OnEvent(EventTriggerType type, BaseEventData& data) override;

    // One handler per kind; each runs the entries of its kind.
    virtual void OnPointerEnter(PointerEventData& d) { Execute(EventTriggerType::PointerEnter, d); }
    virtual void OnPointerExit(PointerEventData& d) { Execute(EventTriggerType::PointerExit, d); }
    virtual void OnPointerDown(PointerEventData& d) { Execute(EventTriggerType::PointerDown, d); }
    virtual void OnPointerUp(PointerEventData& d) { Execute(EventTriggerType::PointerUp, d); }
    virtual void OnPointerClick(PointerEventData& d) { Execute(EventTriggerType::PointerClick, d); }
    virtual void OnDrag(PointerEventData& d) { Execute(EventTriggerType::Drag, d); }
    virtual void OnDrop(PointerEventData& d) { Execute(EventTriggerType::Drop, d); }
    virtual void OnScroll(PointerEventData& d) { Execute(EventTriggerType::Scroll, d); }
    virtual void OnUpdateSelected(BaseEventData& d) { Execute(EventTriggerType::UpdateSelected, d); }
    virtual void OnSelect(BaseEventData& d) { Execute(EventTriggerType::Select, d); }
    virtual void OnDeselect(BaseEventData& d) { Execute(EventTriggerType::Deselect, d); }
    virtual void OnMove(AxisEventData& d) { Execute(EventTriggerType::Move, d); }
    virtual void OnInitializePotentialDrag(PointerEventData& d) {
        Execute(EventTriggerType::InitializePotentialDrag, d);
    }
    virtual void OnBeginDrag(PointerEventData& d) { Execute(EventTriggerType::BeginDrag, d); }
    virtual void OnEndDrag(PointerEventData& d) { Execute(EventTriggerType::EndDrag, d); }
    virtual void OnSubmit(BaseEventData& d) { Execute(EventTriggerType::Submit, d); }
    virtual void OnCancel(BaseEventData& d) { Execute(EventTriggerType::Cancel, d); }

protected:
    /// Runs the listeners of every entry of `type`, in entry order.
    void Execute(EventTriggerType type, BaseEventData& data);

private:
    void Settle();

    std::vector<EventTriggerEntry> entries_;
    std::vector<EventTriggerEntry> pendingEntries_;
    int running_ = 0;
    bool cleared_ = false;
};

}  // namespace engine
