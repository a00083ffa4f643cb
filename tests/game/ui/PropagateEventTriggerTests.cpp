// Touch helpers: a trigger that passes the kinds it does not listen for to
// the nearest ancestor handling them, and the invisible full-screen target.
#include "game/ui/EmptyButton.h"
#include "game/ui/PropagateEventTrigger.h"
#include "game/ui/UIUtility.h"
#include "tests/engine/ui/UiWorld.h"

#include <gtest/gtest.h>

namespace {

using curlwood::test::UiFixture;
using engine::EventTriggerType;
using engine::PointerPhase;
using game::PropagateEventTrigger;
using T = EventTriggerType;

// Taps, drags and scrolls are sent at screen positions over a small child lying in a full-screen
// area, and the tests count which of the two gets each kind of event. The child listens for clicks
// only and adds to childClicks; the area's events are noted by Record and read back with Count. A
// kind the child does not listen for is expected on the area. The last test puts an EmptyButton
// under a higher canvas to see which touches are left for it.
class PropagateEventTriggerTest : public UiFixture {
protected:
    /// A touch area (the parent) with a button-like child in its middle.
    void SetUp() override {
        UiFixture::SetUp();
        engine::Canvas* canvas = MakeCanvas("Form", 300);
        area = MakeRect("Area", canvas->transform(), {0, 0}, {1080, 1920});
        Record(area,
               {T::PointerDown, T::PointerUp, T::PointerClick, T::BeginDrag, T::Drag, T::EndDrag, T::Scroll});
        // Covers 440 to 640 across and 860 to 1060 up, so a tap at (540, 960) hits its centre.
        child = MakeRect("Child", area->transform(), {440, 860}, {200, 200});
        game::UIUtility::AddPropagateEventListener(child, T::PointerClick,
                                                   [this](engine::BaseEventData&) { ++childClicks; });
    }
    // One move between press and release, which is why the area is expected to see exactly one
    // Drag.
    void Drag(engine::Vector2 from, engine::Vector2 to) {
        eventSystem->ProcessPointer(1, PointerPhase::Down, from);
        eventSystem->ProcessPointer(1, PointerPhase::Move, to);
        eventSystem->ProcessPointer(1, PointerPhase::Up, to);
    }

    engine::GameObject* area = nullptr;
    engine::GameObject* child = nullptr;
    int childClicks = 0;
};

TEST_F(PropagateEventTriggerTest, AClickListenerTakesClicksAndPassesEverythingElseUp) {
    Tap({540, 960});
    EXPECT_EQ(childClicks, 1);
    EXPECT_EQ(Count("Area", T::PointerDown), 1);
    EXPECT_EQ(Count("Area", T::PointerUp), 1);
    EXPECT_EQ(Count("Area", T::PointerClick), 0);

    Drag({540, 960}, {900, 1500});  // ends off the child
    EXPECT_EQ(Count("Area", T::BeginDrag), 1);
    EXPECT_EQ(Count("Area", T::Drag), 1);
    EXPECT_EQ(Count("Area", T::EndDrag), 1);
    // Sent over the child again, so the scroll reaches the area by being passed up.
    eventSystem->ProcessScroll(1, {540, 960}, {0, 3});
    EXPECT_EQ(Count("Area", T::Scroll), 1);
    EXPECT_EQ(childClicks, 1);  // released elsewhere: no click
}

TEST_F(PropagateEventTriggerTest, TheNearestAncestorHandlingTheKindGetsIt) {
    // A plain object between the two is skipped.
    engine::GameObject* middle = MakeRect("Middle", area->transform(), {0, 0}, {1080, 1920}, false);
    // Keeping the world position leaves the child where it was on the screen, so the same tap
    // still hits it.
    child->transform()->SetParent(middle->transform(), true);
    Tap({540, 960});
    EXPECT_EQ(Count("Area", T::PointerDown), 1);
    EXPECT_EQ(childClicks, 1);
}

TEST_F(PropagateEventTriggerTest, StoppingPropagationOrHavingNoParentDropsUnlistenedKinds) {
    // The flag stops only the passing on; the child's own click listener still runs.
    child->GetComponent<PropagateEventTrigger>()->isStopAllEventPropagate = true;
    Tap({540, 960});
    EXPECT_EQ(childClicks, 1);
    EXPECT_EQ(Count("Area", T::PointerDown), 0);
    EXPECT_EQ(Count("Area", T::PointerUp), 0);

    auto* lone = engine::GameObject::Create("Lone")->AddComponent<PropagateEventTrigger>();
    EXPECT_EQ(lone->GetParentObject(), nullptr);
    engine::PointerEventData data;
    // The handler is called directly, without the event system, to reach the case where there is
    // no parent to pass to.
    lone->OnPointerDown(data);  // nowhere to go: nothing happens
    EXPECT_FALSE(lone->CheckIsEventTriggerTypeRegister(T::PointerDown));
    EXPECT_EQ(child->GetComponent<PropagateEventTrigger>()->GetParentObject(), area);
}

TEST_F(PropagateEventTriggerTest, RemovingAllListenersLeavesATriggerThatPassesEverythingOn) {
    // The trigger itself stays on the child. With no click listener left, the click goes up like
    // the other kinds: none for the child, one for the area.
    game::UIUtility::RemoveAllEventListener(child);
    Tap({540, 960});
    EXPECT_EQ(childClicks, 0);
    EXPECT_EQ(Count("Area", T::PointerClick), 1);
}

class EmptyButtonTest : public UiFixture {};

// Of the three taps, (100, 100) falls inside the 200 by 200 button on the higher canvas and stops
// there. The other two miss it and reach the empty button, hence 1 and 2.
TEST_F(EmptyButtonTest, DrawsNothingButTakesEveryTouchNothingAboveTakes) {
    engine::Canvas* control = MakeCanvas("Control", 100);
    engine::GameObject* touch = MakeRect("Touch", control->transform(), {0, 0}, {1080, 1920}, false);
    auto* empty = touch->AddComponent<game::EmptyButton>();
    EXPECT_TRUE(empty->DrawsNothing());
    int down = 0;
    game::UIUtility::AddEventListener(touch, T::PointerDown, [&](engine::BaseEventData&) { ++down; });

    engine::Canvas* hud = MakeCanvas("Hud", 300);
    Record(MakeRect("Button", hud->transform(), {0, 0}, {200, 200}), {T::PointerDown});
    Tap({100, 100});
    Tap({540, 960});
    Tap({1000, 1800});
    EXPECT_EQ(Count("Button", T::PointerDown), 1);
    EXPECT_EQ(down, 2);
}

}  // namespace
