/*
 * Drives one EntityLogic by hand through init, show, frames and hide, and checks when its
 * components are attached, updated, detached and freed. The probe components write named entries
 * to a shared log, so a test can compare the exact order of hook calls. An added component gets
 * its attach hook at once but stays pending until the attach pass late in the next frame, and its
 * updates begin one frame later. What a test may expect therefore depends on how many frames it
 * has stepped since the add or the removal.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/entities/EntityLogic.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace game;
using curlwood::test::EngineFixture;

namespace {
// Outlives each test, so SetUp empties it; tests also clear it midway to drop entries they don't
// want to compare.
std::vector<std::string> gLog;

class Probe : public EntityComponentBase {
public:
    Probe(int id, std::string name, int priority = EntityComponentPriority::Common)
        : id_(id), priority_(priority), name_(std::move(name)) {}
    int ID() const override { return id_; }
    int Priority() const override { return priority_; }
    // The base hook runs first, so an entry means the base part of the attach has already
    // returned. The detach hook keeps the same order.
    void OnComponentAttach() override {
        EntityComponentBase::OnComponentAttach();
        gLog.push_back(name_ + ".attach");
    }
    void OnComponentDetach() override {
        EntityComponentBase::OnComponentDetach();
        gLog.push_back(name_ + ".detach");
    }
    void OnEntityUpdate(float, float) override { gLog.push_back(name_ + ".update"); }
    void OnEntityLateUpdate(float) override { gLog.push_back(name_ + ".late"); }

private:
    int id_, priority_;
    std::string name_;
};

class EntityLogicTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gLog.clear();
        // Kept as a member because the hide test compares the entity's parent with it after moving
        // the entity elsewhere.
        parent = engine::GameObject::Create("group");
        auto* go = engine::GameObject::Create("entity", parent->transform());
        entity = go->AddComponent<EntityLogic>();
        entity->OnInit({});
        entity->OnShow({});
    }
    /// One frame as the entity manager drives it: OnUpdate in the update phase.
    void Frame() {
        // Called by hand and before the engine's step, so updates are logged ahead of late
        // updates, and the attach pass inside the step comes too late for this frame's update.
        entity->OnUpdate(curlwood::test::kStep, curlwood::test::kStep);
        StepFrames(1);
    }
    engine::GameObject* parent = nullptr;
    EntityLogic* entity = nullptr;
};
}  // namespace

TEST_F(EntityLogicTest, PendingComponentIsFoundAndFirstUpdatedAfterTheAttachPass) {
    auto* a = entity->AddComponent<Probe>(EntityComponentID::ShovelPare, "pare");
    EXPECT_EQ(gLog, (std::vector<std::string>{"pare.attach"}));
    EXPECT_EQ(entity->GetComponent(EntityComponentID::ShovelPare), a);
    EXPECT_TRUE(entity->ContainComponent(EntityComponentID::ShovelPare));
    EXPECT_EQ(a->ownerEntity(), entity);
    Frame();  // no update yet (not in the list), attach pass at late update
    EXPECT_EQ(gLog, (std::vector<std::string>{"pare.attach"}));
    Frame();
    EXPECT_EQ(gLog, (std::vector<std::string>{"pare.attach", "pare.update", "pare.late"}));
}

// The owner is read before any frame runs. The two frames then give the attach pass its chance,
// and the removed component must not come back through it.
TEST_F(EntityLogicTest, RemovingAPendingComponentById) {
    auto* a = entity->AddComponent<Probe>(EntityComponentID::ShovelInput, "input");
    entity->RemoveComponent(EntityComponentID::ShovelInput);
    EXPECT_EQ(gLog, (std::vector<std::string>{"input.attach"}));  // no detach hook
    EXPECT_EQ(a->ownerEntity(), entity);                        // owner left set
    Frame();
    Frame();
    EXPECT_EQ(entity->MapCount(), 0u);
    EXPECT_EQ(entity->AttachedCount(), 0u);
}

// Both removals happen before the next frame, while the component is still in the list, so the
// second call meets one that has already been detached.
TEST_F(EntityLogicTest, RemoveByInstanceTwiceDetachesOnce) {
    auto* a = entity->AddComponent<Probe>(EntityComponentID::CoinChecker, "coin");
    Frame();
    entity->RemoveComponent(a);
    entity->RemoveComponent(a);
    EXPECT_EQ(gLog, (std::vector<std::string>{"coin.attach", "coin.detach"}));
    Frame();  // still in the list but not Available: not updated; then dropped
    EXPECT_EQ(gLog.size(), 2u);
    EXPECT_EQ(entity->AttachedCount(), 0u);
    EXPECT_FALSE(entity->ContainComponent(EntityComponentID::CoinChecker));
}

// The probe with priority 9 goes ahead of the two with the default priority, although it was added
// last. Those two tie and run in the order they were added, input before pare. The whole update
// round finishes before the late round starts.
TEST_F(EntityLogicTest, PriorityOrderRegardlessOfAttachOrder) {
    entity->AddComponent<Probe>(EntityComponentID::ShovelInput, "input");
    entity->AddComponent<Probe>(EntityComponentID::ShovelPare, "pare");
    entity->AddComponent<Probe>(EntityComponentID::ShovelMovement, "move", 9);
    Frame();
    gLog.clear();
    Frame();
    EXPECT_EQ(gLog, (std::vector<std::string>{"move.update", "input.update", "pare.update", "move.late",
                                              "input.late", "pare.late"}));
}

TEST_F(EntityLogicTest, HideTearsDownAttachedOnlyAndEmptiesEverything) {
    entity->AddComponent<Probe>(EntityComponentID::ShovelInput, "attached");
    Frame();
    entity->AddComponent<Probe>(EntityComponentID::ShovelPare, "pending");
    auto* other = engine::GameObject::Create("elsewhere");
    // Moved away from its group so that the parent check after the hide proves OnHide puts it
    // back.
    entity->CachedTransform()->SetParent(other->transform());
    gLog.clear();
    entity->OnHide(false, {});
    EXPECT_EQ(gLog, (std::vector<std::string>{"attached.detach"}));
    EXPECT_EQ(entity->AttachedCount(), 0u);
    EXPECT_EQ(entity->PendingAttachCount(), 0u);
    EXPECT_EQ(entity->PendingRemoveCount(), 0u);
    EXPECT_EQ(entity->MapCount(), 0u);
    EXPECT_FALSE(entity->Available());
    EXPECT_FALSE(entity->gameObject()->ActiveSelf());
    EXPECT_EQ(entity->CachedTransform()->Parent(), parent->transform());  // back home
    // shown again: no components, visible
    entity->OnShow({});
    EXPECT_TRUE(entity->Visible());
    EXPECT_TRUE(entity->gameObject()->ActiveSelf());
    EXPECT_EQ(entity->GetComponent(EntityComponentID::ShovelInput), nullptr);
}

TEST_F(EntityLogicTest, SameIdTwiceIsRefusedButReplacementInOneFrameWorks) {
    auto* first = entity->AddComponent<Probe>(EntityComponentID::ShovelBroken, "first");
    Frame();
    entity->AddComponent<Probe>(EntityComponentID::ShovelBroken, "dup");
    // Starts after the duplicate was added, so the one error it counts comes from the attach pass
    // inside Frame, not from AddComponent.
    engine::LogCapture capture;
    Frame();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(entity->GetComponent(EntityComponentID::ShovelBroken), first);
    EXPECT_EQ(entity->AttachedCount(), 1u);
    // remove-and-replace within one frame leaves the new one in the map
    entity->RemoveComponent(EntityComponentID::ShovelBroken);
    // The old component is removed but no frame has passed, so it may still be in the list.
    // Dropping it later must not take the map entry that now belongs to the new one with the same
    // id.
    auto* second = entity->AddComponent<Probe>(EntityComponentID::ShovelBroken, "second");
    Frame();
    EXPECT_EQ(entity->GetComponent(EntityComponentID::ShovelBroken), second);
    EXPECT_EQ(entity->AttachedCount(), 1u);
    // The count is still the 1 from the duplicate, so the replacement was not taken for another
    // one.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}

TEST_F(EntityLogicTest, WhatLeavesTheEntityIsDetachedForgetsItAndIsFreedWhileTheEntityLives) {
    // Tells when it is freed.
    struct Freed : Probe {
        Freed(int id, std::string name, bool* freed) : Probe(id, std::move(name)), freed(freed) {}
        // Writes through a pointer to a local of the loop below, so the component has to be
        // destroyed within the same pass of that loop.
        ~Freed() override { *freed = true; }
        bool* freed;
    };
    struct Case {
        const char* what;
        std::function<EntityComponentBase*(bool*)> leave;
    } cases[] = {
        {"a refused duplicate",
         [this](bool* freed) { return entity->AddComponent<Freed>(EntityComponentID::ShovelBroken, "x", freed); }},
        {"removed by instance",
         [this](bool* freed) {
             auto* c = entity->AddComponent<Freed>(EntityComponentID::CoinChecker, "x", freed);
             Frame();
             entity->RemoveComponent(c);
             // Reading the component here is fine because it is freed in a later frame, not inside
             // RemoveComponent.
             EXPECT_EQ(c->ownerEntity(), nullptr) << "a component removed by hand keeps no owner";
             return c;
         }},
        {"removed by id",
         [this](bool* freed) {
             auto* c = entity->AddComponent<Freed>(EntityComponentID::ShovelPare, "x", freed);
             Frame();
             entity->RemoveComponent(EntityComponentID::ShovelPare);
             return c;
         }},
    };
    // Takes the ShovelBroken id and stays for the whole test, which is what makes the first case a
    // refused duplicate.
    entity->AddComponent<Probe>(EntityComponentID::ShovelBroken, "first");
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture capture;  // the refusal's error is expected
        gLog.clear();
        bool freed = false;
        c.leave(&freed);
        // The duplicate is refused and detached in this frame, while the other two were detached
        // inside leave. Either way the log holds one x.detach by now.
        Frame();
        EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "x.detach"), 1);
        Frame();
        Frame();
        EXPECT_TRUE(freed) << "freed once it left, not when the entity goes";
    }
}

// The first frame attaches the component, the second runs the update that removes it while the
// entity is going through its list, and the third leaves the list empty.
TEST_F(EntityLogicTest, SelfRemovalDuringUpdateIsSafe) {
    struct SelfRemover : EntityComponentBase {
        int ID() const override { return EntityComponentID::ShovelRepair; }
        void OnEntityUpdate(float, float) override { RemoveSelf(); }
    };
    entity->AddComponent<SelfRemover>();
    Frame();
    Frame();  // removes itself inside its own update; freed later, not under its feet
    Frame();
    EXPECT_EQ(entity->AttachedCount(), 0u);
}

TEST_F(EntityLogicTest, ComponentEventsAreImmediateAndNeedNoHandler) {
    struct Hearer {
        int heard = 0;
        // Adds 1 for a null model and 100 for any other, so a total of 1 shows both a single call
        // and the payload that was passed.
        void On(void*, const OnShovelModelLoadedEventArgs& e) { heard += e.shovelModel == nullptr ? 1 : 100; }
    };
    auto* unheard = OnShovelModelLoadedEventArgs::Create(nullptr);
    entity->FireComponentEvent(this, unheard);
    // The arguments go back to the pool even when nobody is subscribed.
    EXPECT_TRUE(unheard->InPool());
    Hearer h1, h2;
    // Declared after the hearers, so the subscriptions are destroyed before the objects they point
    // to.
    framework::Subscription s1 = entity->SubscribeComponentEvent<&Hearer::On>(&h1);
    framework::Subscription s2 = entity->SubscribeComponentEvent<&Hearer::On>(&h2);
    entity->FireComponentEvent(this, OnShovelModelLoadedEventArgs::Create(nullptr));
    EXPECT_EQ(h1.heard, 1);
    EXPECT_EQ(h2.heard, 1);
}

// While shown, SetVisible switches the game object on and off. After OnHide, asking for true
// leaves it inactive, so a late call can't bring a hidden entity back.
TEST_F(EntityLogicTest, VisibleIsIgnoredWhileHidden) {
    entity->SetVisible(false);
    EXPECT_FALSE(entity->gameObject()->ActiveSelf());
    entity->SetVisible(true);
    EXPECT_TRUE(entity->gameObject()->ActiveSelf());
    entity->OnHide(false, {});
    entity->SetVisible(true);
    EXPECT_FALSE(entity->gameObject()->ActiveSelf());
}
