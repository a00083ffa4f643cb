/*
 * Checks how an event finds its handler in an object hierarchy and what happens when there is
 * none, when a handler fails or when the data has the wrong type. Some tests call ExecuteEvents
 * directly on plain objects, so no canvas or raycast is involved; the forwarding test goes through
 * the event system with taps and a scroll. Recorders append to the fixture's shared events list,
 * so counts add up over a test.
 */
#include "tests/engine/ui/UiWorld.h"

#include "engine/ui/ExecuteEvents.h"

using namespace engine;
using curlwood::test::UiFixture;
using T = EventTriggerType;

namespace {

// The shape of a trigger that passes kinds it has no entry for to its parent's
// hierarchy, built only from the public trigger API: what a game helper does.
class PassOnTrigger : public EventTrigger {
public:
    // The overridden kinds all go through Handle, which either runs this trigger's entries or
    // forwards. Kinds without an override here keep the base trigger's behaviour and are not
    // forwarded.
    void OnPointerDown(PointerEventData& d) override { Handle(T::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Handle(T::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Handle(T::PointerClick, d); }
    void OnDrag(PointerEventData& d) override { Handle(T::Drag, d); }
    void OnScroll(PointerEventData& d) override { Handle(T::Scroll, d); }

private:
    void Handle(T kind, PointerEventData& d) {
        if (HasEntry(kind)) {
            Execute(kind, d);
            return;
        }
        // The search has to start at the parent. A trigger accepts every kind, so starting at this
        // object would find this same trigger again and recurse without end.
        Transform* parent = transform()->Parent();
        // A root object has no parent, and the event is dropped there.
        if (parent) ExecuteEvents::ExecuteHierarchy(parent->gameObject(), d, kind);
    }
};

class ExecuteEventsTest : public UiFixture {};

TEST_F(ExecuteEventsTest, EventKindNumbersAreStable) {
    // Form assets store these numbers.
    struct Case {
        T kind;
        int number;
    };
    const Case cases[] = {
        {T::PointerEnter, 0},
        {T::PointerExit, 1},
        {T::PointerDown, 2},
        {T::PointerUp, 3},
        {T::PointerClick, 4},
        {T::Drag, 5},
        {T::Drop, 6},
        {T::Scroll, 7},
        {T::UpdateSelected, 8},
        {T::Select, 9},
        {T::Deselect, 10},
        {T::Move, 11},
        {T::InitializePotentialDrag, 12},
        {T::BeginDrag, 13},
        {T::EndDrag, 14},
        {T::Submit, 15},
        {T::Cancel, 16},
    };
    for (const Case& c : cases) EXPECT_EQ(static_cast<int>(c.kind), c.number);
    // The table ends at 16, so the count must be 17. A kind added at the end would pass the loop
    // unnoticed but fails here.
    EXPECT_EQ(kEventTriggerTypeCount, 17);
}

TEST_F(ExecuteEventsTest, HierarchyExecutionFindsTheNearestHandlerOrNone) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", root->transform());
    GameObject* leaf = GameObject::Create("Leaf", mid->transform());
    Record(root, {T::PointerDown});
    PointerEventData data;

    // The return value is the object that handled the event, not the one where the search began:
    // Leaf and Mid have no handler, so Root is returned.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(leaf, data, T::PointerDown), root);
    EXPECT_EQ(Count("Root", T::PointerDown), 1);

    Record(mid, {T::PointerDown});
    // Mid now handles the event and the search stops there, which is why Root's count is still 1
    // on the next line.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(leaf, data, T::PointerDown), mid) << "nearest wins";
    EXPECT_EQ(Count("Root", T::PointerDown), 1);

    mid->GetComponent<EventTrigger>()->SetEnabled(false);
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(leaf, data, T::PointerDown), root)
        << "a disabled handler is passed";

    GameObject* lone = GameObject::Create("Lone");
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(lone, data, T::PointerDown), nullptr)
        << "root without handler drops";
    // A null start is accepted and gives the same result as finding no handler, so callers can
    // pass an empty raycast result directly.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(nullptr, data, T::PointerDown), nullptr);
}

TEST_F(ExecuteEventsTest, PassOnTriggerForwardsUnregisteredKinds) {
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* parent = MakeRect("Scroller", canvas->transform(), {0, 0}, {1080, 1920});
    GameObject* child = MakeRect("Item", parent->transform(), {0, 0}, {200, 200});
    Record(parent, {T::PointerDown, T::PointerUp, T::Drag, T::Scroll, T::PointerClick});
    auto* pass = child->AddComponent<PassOnTrigger>();
    // This entry writes to the same list that Count reads, under the name Item. It is the child's
    // sole entry, so a click stays here while the other overridden kinds go on to Scroller.
    pass->AddEntry(T::PointerClick, [this](BaseEventData&) { events.push_back({"Item", T::PointerClick}); });

    // The child's trigger accepts the down even though it forwards it, so the child remains the
    // pressed object. The release therefore finds the same click handler and the click fires on
    // Item.
    Tap({50, 50});
    eventSystem->ProcessScroll(0, {50, 50}, {0, 1});
    EXPECT_EQ(Count("Item", T::PointerClick), 1);
    EXPECT_EQ(Count("Scroller", T::PointerClick), 0);
    EXPECT_EQ(Count("Scroller", T::PointerDown), 1);
    EXPECT_EQ(Count("Scroller", T::PointerUp), 1);
    EXPECT_EQ(Count("Scroller", T::Scroll), 1);

    // On a root object the unregistered kinds have nowhere to go.
    GameObject* rootItem = GameObject::Create("RootItem");
    rootItem->AddComponent<PassOnTrigger>();
    PointerEventData data;
    // The root item is returned although it had no entry and nowhere to forward to: the result
    // names the handler that was called, not one that did something. Scroller keeps its single
    // down from the earlier tap.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(rootItem, data, T::PointerDown), rootItem);
    EXPECT_EQ(Count("Scroller", T::PointerDown), 1);
}

TEST_F(ExecuteEventsTest, ThrowingListenerIsLoggedAndOthersStillWork) {
    GameObject* go = GameObject::Create("Faulty");
    auto* trigger = go->AddComponent<EventTrigger>();
    trigger->AddEntry(T::PointerDown, [](BaseEventData&) { throw std::runtime_error("boom"); });
    LogCapture log;
    PointerEventData data;
    // The exception must not escape from the dispatch. The object is still reported as the
    // handler, and the message goes to the error log.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(go, data, T::PointerDown), go);
    EXPECT_TRUE(log.Contains("boom", LogLevel::Error));

    // Pointer kinds need pointer data; plain data is refused with a message, not a crash.
    BaseEventData plain;
    // The kind and the data type have to match, because a pointer handler takes PointerEventData.
    // The check must come before the data is treated as that type.
    ExecuteEvents::Execute(go, plain, T::PointerUp);
    EXPECT_TRUE(log.Contains("needs pointer data", LogLevel::Error));
}

}  // namespace
