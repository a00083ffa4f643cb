/*
 * Feeds scripted pointers to the UI event system and checks which objects hear which events. Most
 * tests build canvases and rects, subscribe some of them with Record, send a Tap and read the
 * tallies back with Count, which looks objects up by name, so names matter here. A press picks the
 * topmost graphic under the point, then climbs its ancestors to a handler, and that handler owns
 * the press until release. Where the state between down and up matters, tests call ProcessPointer
 * step by step; the last test goes through the input layer and stepped frames instead.
 */
#include "tests/engine/ui/UiWorld.h"

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/InvisibleGraphic.h"
#include "engine/ui/Text.h"

#include "tests/support/AllocationCounter.h"

using namespace engine;
using curlwood::test::UiFixture;
using T = EventTriggerType;

namespace {

class EventSystemTest : public UiFixture {};

// Takes clicks only, so every other kind keeps looking upwards.
class ClickOnly : public Behaviour, public IEventHandler {
public:
    // Stands for clicks alone because HandlesEvent turns down the other kinds; OnEvent itself does
    // not look at the type.
    int clicks = 0;
    bool HandlesEvent(EventTriggerType type) const override { return type == T::PointerClick; }
    void OnEvent(EventTriggerType, BaseEventData&) override { ++clicks; }
};

// Back covers 0 to 500 on both axes and Front 100 to 600, so one tap hits both and the other
// misses Front.
TEST_F(EventSystemTest, TopmostRaycastTargetWins) {
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* back = MakeRect("Back", canvas->transform(), {0, 0}, {500, 500});
    GameObject* front = MakeRect("Front", canvas->transform(), {100, 100}, {500, 500});
    Record(back, {T::PointerDown});
    Record(front, {T::PointerDown});

    Tap({200, 200});  // overlap: the later sibling draws on top
    Tap({50, 50});    // only the back one
    EXPECT_EQ(Count("Front", T::PointerDown), 1);
    EXPECT_EQ(Count("Back", T::PointerDown), 1);

    // A child draws over its parent.
    GameObject* child = MakeRect("Child", back->transform(), {0, 0}, {60, 60});
    // Back is an ancestor of Child and listens for the same event, yet its count stays at 1: the
    // climb ends at the first handler.
    Record(child, {T::PointerDown});
    Tap({30, 30});
    EXPECT_EQ(Count("Child", T::PointerDown), 1);
    EXPECT_EQ(Count("Back", T::PointerDown), 1);
}

// Both rects fill the screen, so the stacking of the canvases alone decides who gets a tap.
TEST_F(EventSystemTest, HigherSortingOrderTakesTouchesFirst) {
    // Created first but stacked higher: creation order must not decide.
    Canvas* mask = MakeCanvas("Mask", 600);
    Canvas* hud = MakeCanvas("Hud", 300);
    Record(MakeRect("Block", mask->transform(), {0, 0}, {1080, 1920}), {T::PointerDown});
    Record(MakeRect("Button", hud->transform(), {0, 0}, {1080, 1920}), {T::PointerDown});
    Tap({540, 960});
    EXPECT_EQ(Count("Block", T::PointerDown), 1);
    EXPECT_EQ(Count("Button", T::PointerDown), 0);

    mask->SetSortingOrder(100);
    Tap({540, 960});
    EXPECT_EQ(Count("Button", T::PointerDown), 1);

    // Equal orders: the canvas enabled later lies on top.
    mask->SetSortingOrder(300);
    // Hud was enabled after Mask, so at equal orders Button wins and reaches 2. Switching Mask off
    // and on makes it the later one, and Block goes from 1 to 2.
    Tap({540, 960});
    EXPECT_EQ(Count("Button", T::PointerDown), 2);
    mask->SetEnabled(false);
    mask->SetEnabled(true);
    Tap({540, 960});
    EXPECT_EQ(Count("Block", T::PointerDown), 2);
}

TEST_F(EventSystemTest, CanvasesUnderPlainGroupObjectsAndNestedCanvases) {
    // Forms live under group objects of the form manager; a nested canvas is part of its root's tree.
    GameObject* group = GameObject::Create("Group 3");
    // The group has no canvas and sits far off in depth; neither may affect the form's status as a
    // root or where touches land.
    group->transform()->SetPosition({0, 0, 500});
    auto* form = GameObject::Create("Form", group->transform())->AddComponent<Canvas>();
    form->SetSortingOrder(300);
    GameObject* panel = MakeRect("Panel", form->transform(), {0, 0}, {400, 400});
    auto* nested = GameObject::Create("Nested", panel->transform())->AddComponent<Canvas>();
    // Were this order compared with the form's 300, the nested canvas would lie below the panel
    // and Inner would miss its tap.
    nested->SetSortingOrder(-50);  // has no say inside its root's tree
    RectTransform::Of(nested->gameObject())->SetAnchoredPosition({0, 0});
    GameObject* inner = MakeRect("Inner", nested->transform(), {0, 0}, {100, 100});
    Record(panel, {T::PointerDown});
    Record(inner, {T::PointerDown});

    EXPECT_TRUE(form->IsRootCanvas());
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(inner->GetComponent<RectTransform>()->RootCanvas(), form);
    // This point is on the 400 by 400 panel but outside Inner. The next one is on Inner, which
    // handles the event itself, so the panel's count stays at 1.
    Tap({300, 300});
    Tap({200, 200});  // the nested canvas's child, drawn over the panel
    EXPECT_EQ(Count("Panel", T::PointerDown), 1);
    EXPECT_EQ(Count("Inner", T::PointerDown), 1);

    // Root or not follows the hierarchy and canvases coming and going, asked again and again.
    nested->transform()->SetParent(nullptr);
    EXPECT_TRUE(nested->IsRootCanvas());
    EXPECT_TRUE(nested->IsRootCanvas());
    auto* above = GameObject::Create("Above");
    nested->transform()->SetParent(above->transform());
    EXPECT_TRUE(nested->IsRootCanvas()) << "a plain object above has no say";
    auto* aboveCanvas = above->AddComponent<Canvas>();
    // Nothing about nested or its parent link changed here; a canvas appearing on an ancestor is
    // enough to end its root status.
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_TRUE(aboveCanvas->IsRootCanvas());
    // Destroyed at once rather than at the end of a frame, because the next line asks again
    // without stepping.
    Object::DestroyImmediate(aboveCanvas);
    EXPECT_TRUE(nested->IsRootCanvas());
}

// Each case makes Front unhittable in one way and expects the same tap to fall through to Back, on
// the lower canvas.
TEST_F(EventSystemTest, SkipsGraphicsThatCannotBeHit) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture; what they act on
        // comes in through the argument.
        void (*disable)(GameObject* front);
    };
    const Case cases[] = {
        // raycastTarget off: the graphic is drawn but touches pass through
        {"raycast target off", [](GameObject* f) { f->GetComponent<Graphic>()->raycastTarget = false; }},
        // the graphic component disabled
        {"graphic disabled", [](GameObject* f) { f->GetComponent<Graphic>()->SetEnabled(false); }},
        // the whole object inactive
        {"object inactive", [](GameObject* f) { f->SetActive(false); }},
        // the parent of the graphic inactive
        {"parent inactive", [](GameObject* f) { f->transform()->Parent()->gameObject()->SetActive(false); }},
        // scaled to nothing (a popped-down button)
        {"scaled to zero",
         [](GameObject* f) {
             // The object stays active and its graphic enabled, so the lack of any area is the
             // sole reason for the miss.
             f->transform()->SetLocalScale({0, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one event log and reuse the names, so without this Back would count 2 in
        // the second case.
        events.clear();
        Canvas* back = MakeCanvas("BackForm", 100);
        Canvas* top = MakeCanvas("TopForm", 200);
        Record(MakeRect("Back", back->transform(), {0, 0}, {1080, 1920}), {T::PointerDown});
        // Holder fills the screen but must not be a target itself: a hit without a handler
        // swallows the touch, and Back would get nothing. It is there to be the parent that one
        // case deactivates.
        GameObject* holder = MakeRect("Holder", top->transform(), {0, 0}, {1080, 1920}, false);
        GameObject* front = MakeRect("Front", holder->transform(), {0, 0}, {1080, 1920});
        Record(front, {T::PointerDown});
        c.disable(front);
        Tap({540, 960});
        EXPECT_EQ(Count("Front", T::PointerDown), 0);
        EXPECT_EQ(Count("Back", T::PointerDown), 1);
        // Both forms go before the next case builds its own, so that no old canvas is left to take
        // the tap.
        Object::DestroyImmediate(back->gameObject());
        Object::DestroyImmediate(top->gameObject());
    }
}

// Icon is what gets hit, and the search climbs from there through Row to Panel. Each kind of event
// is looked up separately, so a press and a click can find different handlers.
TEST_F(EventSystemTest, EventsGoToTheNearestAncestorHandler) {
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* panel = MakeRect("Panel", canvas->transform(), {0, 0}, {1080, 1920}, false);
    GameObject* row = MakeRect("Row", panel->transform(), {0, 0}, {1080, 400}, false);
    GameObject* icon = MakeRect("Icon", row->transform(), {10, 10}, {100, 100});
    Record(panel, {T::PointerDown, T::PointerUp, T::PointerClick});
    auto* rowClicks = row->AddComponent<ClickOnly>();

    Tap({50, 50});
    // Down and up go past the click-only row up to the panel; the click stops at the row.
    EXPECT_EQ(Count("Panel", T::PointerDown), 1);
    EXPECT_EQ(Count("Panel", T::PointerUp), 1);
    // The nearest click handler is the row while the press went to the panel. A click needs both
    // to be the same object, so neither of them gets one.
    EXPECT_EQ(Count("Panel", T::PointerClick), 0);
    EXPECT_EQ(rowClicks->clicks, 0) << "the press belongs to the panel, so the click does too";

    // Without a down handler above, the click-only row owns the press and gets its click.
    panel->GetComponent<EventTrigger>()->SetEnabled(false);
    Tap({50, 50});
    EXPECT_EQ(rowClicks->clicks, 1);

    // A trigger takes every kind, listener or not.
    Record(row, {T::PointerClick});
    // Row listens for clicks alone, but its trigger still answers for a down event, which
    // ClickOnly would have let pass.
    EXPECT_EQ(ExecuteEvents::GetEventHandler(icon, T::PointerDown), row);
}

TEST_F(EventSystemTest, HitWithoutHandlerUpToItsRootSwallowsTheTouch) {
    Canvas* below = MakeCanvas("Control", 100);
    Canvas* mask = MakeCanvas("Mask", 600);
    Record(MakeRect("TouchArea", below->transform(), {0, 0}, {1080, 1920}), {T::PointerDown, T::PointerUp});
    GameObject* block = MakeRect("Block", mask->transform(), {0, 0}, {1080, 1920});
    eventSystem->ProcessPointer(1, PointerPhase::Down, {540, 960});
    // Asked between down and up: the pointer counts as over the UI although nothing on Mask
    // handles the press.
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject(1));
    eventSystem->ProcessPointer(1, PointerPhase::Up, {540, 960});
    // Block records nothing, so an empty log shows that the touch did not leak down to TouchArea.
    EXPECT_EQ(events.size(), 0u);

    block->SetActive(false);  // block lifted: the touch area gets it again
    Tap({540, 960});
    EXPECT_EQ(Count("TouchArea", T::PointerDown), 1);
    EXPECT_EQ(Count("TouchArea", T::PointerUp), 1);
}

TEST_F(EventSystemTest, InvisibleGraphicTakesTouchesNotTakenAbove) {
    Canvas* canvas = MakeCanvas("Control", 100);
    GameObject* area = engine::GameObject::Create("TouchArea", canvas->transform());
    auto* rt = RectTransform::Of(area);
    // Anchors in opposite corners with no size delta stretch the area over the whole canvas, which
    // is why a tap at (1079, 1919) still lands on it.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    auto* g = area->AddComponent<InvisibleGraphic>();
    // Drawing nothing must not make a graphic unhittable; the taps below depend on the difference.
    EXPECT_TRUE(g->DrawsNothing());
    Record(area, {T::PointerDown});
    Canvas* hud = MakeCanvas("Hud", 300);
    Record(MakeRect("Button", hud->transform(), {0, 0}, {200, 200}), {T::PointerDown});

    // The first and third tap miss the 200 by 200 button and reach the area. The second is inside
    // it, and the higher canvas takes it.
    Tap({1000, 1800});
    Tap({100, 100});
    Tap({1079, 1919});
    EXPECT_EQ(Count("TouchArea", T::PointerDown), 2);
    EXPECT_EQ(Count("Button", T::PointerDown), 1);
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    Canvas* canvas = MakeCanvas("Form", 300);
    Record(MakeRect("A", canvas->transform(), {0, 0}, {100, 100}),
           {T::PointerDown, T::PointerUp, T::PointerClick});
    Record(MakeRect("B", canvas->transform(), {500, 0}, {100, 100}),
           {T::PointerDown, T::PointerUp, T::PointerClick});

    // A spans 0 to 100 in x and B 500 to 600, so the finger goes down on A and is lifted over B.
    eventSystem->ProcessPointer(1, PointerPhase::Down, {50, 50});
    eventSystem->ProcessPointer(1, PointerPhase::Move, {550, 50});
    eventSystem->ProcessPointer(1, PointerPhase::Up, {550, 50});
    // Up goes to the pressed object wherever the finger is lifted; no click anywhere.
    EXPECT_EQ(Count("A", T::PointerUp), 1);
    EXPECT_EQ(Count("A", T::PointerClick), 0);
    EXPECT_EQ(Count("B", T::PointerUp), 0);
    EXPECT_EQ(Count("B", T::PointerClick), 0);

    Tap({550, 50});
    EXPECT_EQ(Count("B", T::PointerClick), 1);

    // A cancelled touch releases without a click.
    eventSystem->ProcessPointer(2, PointerPhase::Down, {50, 50});
    // Cancelled right where it was pressed, so the missing click comes from the phase and not from
    // the position.
    eventSystem->ProcessPointer(2, PointerPhase::Cancel, {50, 50});
    EXPECT_EQ(Count("A", T::PointerUp), 2);
    EXPECT_EQ(Count("A", T::PointerClick), 0);
}

// Press and drag have different owners here: the button on Item takes the press, while the drag
// events climb past it to List.
TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndEndsOnRelease) {
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* list = MakeRect("List", canvas->transform(), {0, 0}, {1080, 1000});
    GameObject* item = MakeRect("Item", list->transform(), {0, 0}, {1080, 200});
    Record(list, {T::InitializePotentialDrag, T::BeginDrag, T::Drag, T::EndDrag});
    // The item handles presses with a button; the list takes drags.
    auto* button = item->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    eventSystem->ProcessPointer(1, PointerPhase::Down, {100, 100});
    EXPECT_TRUE(button->IsPressed());
    eventSystem->ProcessPointer(1, PointerPhase::Move, {105, 100});  // under the threshold
    EXPECT_EQ(Count("List", T::BeginDrag), 0);
    // 50 units from the press, so this move begins the drag and also delivers the first Drag; the
    // next move delivers the second. That gives one BeginDrag and two Drag events.
    eventSystem->ProcessPointer(1, PointerPhase::Move, {100, 150});
    eventSystem->ProcessPointer(1, PointerPhase::Move, {100, 190});
    // Item reaches up to 200, so the finger is still on the button when lifted. The click is
    // missing because of the drag, not because the target was left.
    eventSystem->ProcessPointer(1, PointerPhase::Up, {100, 190});

    EXPECT_EQ(Count("List", T::InitializePotentialDrag), 1);
    EXPECT_EQ(Count("List", T::BeginDrag), 1);
    EXPECT_EQ(Count("List", T::Drag), 2);
    EXPECT_EQ(Count("List", T::EndDrag), 1);
    EXPECT_FALSE(button->IsPressed()) << "the drag released the button";
    EXPECT_EQ(clicks, 0) << "a drag is not a click";

    // A plain tap afterwards clicks again, so the finished drag leaves nothing behind that blocks
    // the pointer.
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhileInteractableButAlwaysBlocks) {
    Canvas* below = MakeCanvas("Below", 100);
    Record(MakeRect("Under", below->transform(), {0, 0}, {1080, 1920}), {T::PointerDown, T::PointerClick});
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* go = MakeRect("Next", canvas->transform(), {0, 0}, {300, 100});
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    Tap({150, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(go->GetComponent<Image>()->tint, button->normalColor);

    button->SetInteractable(false);
    // Read without stepping a frame: the tint has to follow the change at once.
    EXPECT_EQ(go->GetComponent<Image>()->tint, button->disabledColor);
    Tap({150, 50});
    EXPECT_EQ(clicks, 1);
    // Covers both taps: Under listens for down and click over the whole screen and heard neither,
    // whether the button was interactable or not.
    EXPECT_EQ(events.size(), 0u) << "a disabled button still covers what lies under it";
}

TEST_F(EventSystemTest, PressTintsTheButtonGraphic) {
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* go = MakeRect("Next", canvas->transform(), {0, 0}, {300, 100});
    auto* button = go->AddComponent<Button>();
    auto* image = go->GetComponent<Image>();
    // The tint is read right after each call with no frame in between, so it has to change while
    // the pointer event is handled.
    eventSystem->ProcessPointer(0, PointerPhase::Down, {10, 10});
    EXPECT_EQ(image->tint, button->pressedColor);
    eventSystem->ProcessPointer(0, PointerPhase::Up, {10, 10});
    EXPECT_EQ(image->tint, button->normalColor);
}

TEST_F(EventSystemTest, MouseHoverEntersAndExits) {
    Canvas* canvas = MakeCanvas("Form", 300);
    Record(MakeRect("A", canvas->transform(), {0, 0}, {100, 100}), {T::PointerEnter, T::PointerExit});
    Record(MakeRect("B", canvas->transform(), {200, 0}, {100, 100}), {T::PointerEnter, T::PointerExit});

    // No press comes first: for pointer 0 a bare move is enough to enter what lies beneath.
    eventSystem->ProcessPointer(0, PointerPhase::Move, {50, 50});
    eventSystem->ProcessPointer(0, PointerPhase::Move, {60, 50});  // still over A: nothing new
    eventSystem->ProcessPointer(0, PointerPhase::Move, {250, 50});
    // Neither rect is here, so B is left without anything else being entered.
    eventSystem->ProcessPointer(0, PointerPhase::Move, {600, 600});
    EXPECT_EQ(Count("A", T::PointerEnter), 1);
    EXPECT_EQ(Count("A", T::PointerExit), 1);
    EXPECT_EQ(Count("B", T::PointerEnter), 1);
    EXPECT_EQ(Count("B", T::PointerExit), 1);

    // A touch finger leaves its target when lifted.
    Tap({50, 50}, 3);
    // The tap uses another pointer, while pointer 0 rests over nothing. Its down enters A and its
    // up leaves it, which adds one to both counts.
    EXPECT_EQ(Count("A", T::PointerEnter), 2);
    EXPECT_EQ(Count("A", T::PointerExit), 2);
}

TEST_F(EventSystemTest, KnowsWhetherAPointerIsOverUI) {
    Canvas* canvas = MakeCanvas("Form", 300);
    MakeRect("Panel", canvas->transform(), {0, 0}, {100, 100});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    eventSystem->ProcessPointer(0, PointerPhase::Down, {50, 50});
    EXPECT_TRUE(EventSystem::IsPointerOverUI(0));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(1));
    // The pointer is still down, but the answer follows where it is now and not where it was
    // pressed.
    eventSystem->ProcessPointer(0, PointerPhase::Move, {500, 500});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    // Raycast asks about a point directly; the pointer itself is still at (500, 500).
    EXPECT_EQ(eventSystem->Raycast({10, 10}), canvas->transform()->GetChild(0)->gameObject());

    // The input layer feeds the current system; without one, feeding is harmless.
    EventSystem::FeedPointer(2, PointerPhase::Down, {50, 50});
    EXPECT_TRUE(eventSystem->IsPointerDown(2));
    // Disabling the system clears Current(), so the static calls below run with no system to pass
    // anything to.
    eventSystem->SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), nullptr);
    EventSystem::FeedPointer(2, PointerPhase::Up, {50, 50});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(EventSystemTest, RejectsPointerIdsOutOfRange) {
    LogCapture log;
    eventSystem->ProcessPointer(-1, PointerPhase::Down, {0, 0});
    // Valid ids run from 0 to kMaxPointers - 1, so this is the first one too high. Together with
    // -1 both ends are tested, with one logged error for each.
    eventSystem->ProcessPointer(EventSystem::kMaxPointers, PointerPhase::Down, {0, 0});
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(log.Contains("pointer id -1", LogLevel::Error));
}

TEST_F(EventSystemTest, ListenerMayClearItsTriggerMidEvent) {
    // A form closing on touch removes all listeners of its touch area from inside one.
    Canvas* canvas = MakeCanvas("Control", 100);
    GameObject* area = MakeRect("TouchArea", canvas->transform(), {0, 0}, {1080, 1920});
    auto* trigger = area->AddComponent<EventTrigger>();
    int first = 0, second = 0;
    // Changes the entry list while the trigger is going through it. The lambda still uses its
    // captures after ClearEntries, so the trigger has to keep it alive until it returns.
    trigger->AddEntry(T::PointerDown, [&](BaseEventData&) {
        ++first;
        trigger->ClearEntries();
        trigger->AddEntry(T::PointerDown, [&](BaseEventData&) { ++second; });
    });
    trigger->AddEntry(T::PointerDown, [&](BaseEventData&) { ++second; });

    Tap({10, 10});
    EXPECT_EQ(first, 1);
    // The cleared listener and the newly added one both raise second, so 0 shows that the new
    // entry does not run within the same event either.
    EXPECT_EQ(second, 0) << "cleared entries do not run";
    ASSERT_EQ(trigger->Entries().size(), 1u);
    Tap({10, 10});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(EventSystemTest, DestroyedPressTargetIsForgotten) {
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* a = MakeRect("A", canvas->transform(), {0, 0}, {100, 100});
    Record(a, {T::PointerDown, T::PointerUp});
    eventSystem->ProcessPointer(1, PointerPhase::Down, {50, 50});
    Object::Destroy(a);
    // Destroy takes effect with the frame, so the step makes sure the object is gone before the
    // release. From here on the pointer a must not be used; Count goes by name.
    StepFrames(1);
    eventSystem->ProcessPointer(1, PointerPhase::Up, {50, 50});  // must not touch the freed object
    EXPECT_EQ(Count("A", T::PointerUp), 0);
    // The release still ends the press for the pointer, even with nobody left to receive it.
    EXPECT_FALSE(eventSystem->IsPointerDown(1));
}

}  // namespace


namespace {

// Counts with plain integers instead of Record, since a growing event log could itself allocate
// and spoil the measurement.
TEST_F(EventSystemTest, WarmPointerRoutingAllocatesNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    Canvas* below = MakeCanvas("Control", 100);
    Canvas* hud = MakeCanvas("Hud", 300);
    GameObject* area = MakeRect("TouchArea", below->transform(), {0, 0}, {1080, 1920});
    // Eight more targets on the upper canvas that none of the points hit, so that the search has
    // to pass over them.
    for (int i = 0; i < 8; ++i) MakeRect("Deco", hud->transform(), {i * 100.0f, 1500}, {80, 80});
    GameObject* go = MakeRect("Settings", hud->transform(), {900, 1700}, {150, 150});
    auto* button = go->AddComponent<Button>();
    int downs = 0, ups = 0, clicks = 0;
    auto* trigger = area->AddComponent<EventTrigger>();
    trigger->AddEntry(T::PointerDown, [&downs](BaseEventData&) { ++downs; });
    trigger->AddEntry(T::PointerUp, [&ups](BaseEventData&) { ++ups; });
    button->onClick.AddListener([&clicks] { ++clicks; });

    // One touch on the area and one press of the button. The touch moves about 63 units, more than
    // the 50 that begin a drag in the test above, so the drag path is measured too.
    auto round = [&] {
        eventSystem->ProcessPointer(1, PointerPhase::Down, {500, 500});
        eventSystem->ProcessPointer(1, PointerPhase::Move, {520, 560});
        eventSystem->ProcessPointer(1, PointerPhase::Up, {520, 560});
        eventSystem->ProcessPointer(0, PointerPhase::Down, {950, 1750});
        eventSystem->ProcessPointer(0, PointerPhase::Up, {950, 1750});
    };
    // The first round may allocate while buffers reach their size. It still counts as a round,
    // hence 101 below.
    round();
    long before = curlwood::test::AllocationCount();
    for (int i = 0; i < 100; ++i) round();
    EXPECT_EQ(curlwood::test::AllocationCount() - before, 0);
    EXPECT_EQ(downs, 101);
    EXPECT_EQ(ups, 101);
    EXPECT_EQ(clicks, 101);
}

}  // namespace

TEST_F(EventSystemTest, TouchesFromInputReachTheUiEachFrame) {
    // Input state is shared by the whole program, so it is cleared here and again at the end to
    // keep touches from crossing between tests.
    Input::Reset();
    Canvas* canvas = MakeCanvas("Form", 300);
    GameObject* go = MakeRect("Next", canvas->transform(), {0, 0}, {300, 100});
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Screen is 1080x1920 here: canvas units are pixels. A tap on the button,
    // and a tap elsewhere that must not count.
    Input::InjectTouch(0, TouchPhase::Began, {150, 50});
    // Began and Ended are injected in separate frames so that the held state can be seen in
    // between. Touch 0 arrives as pointer 0.
    StepFrames(1);
    EXPECT_TRUE(eventSystem->IsPointerDown(0));
    Input::InjectTouch(0, TouchPhase::Ended, {150, 50});
    StepFrames(2);
    EXPECT_EQ(clicks, 1);
    Input::InjectTouch(3, TouchPhase::Began, {900, 1500});
    StepFrames(1);
    Input::InjectTouch(3, TouchPhase::Ended, {900, 1500});
    StepFrames(2);
    EXPECT_EQ(clicks, 1);
    Input::Reset();
}
