// The rules an entity keeps for its components beyond the common paths:
// removal by id and by instance, components it does not host, look-ups that
// must not answer removed ones, the deferred freeing of everything a hide
// lets go of, queued component events on hide, re-parenting on attach and
// detach, and a priority sort that keeps attach order among equals.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/entities/EntityLogic.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace game;

namespace {

/// Counts its detach hooks and tells when it is freed.
class Tracked : public EntityComponentBase {
public:
    // The updates list is borrowed and may be null; when given, it must outlive the component's
    // last update.
    Tracked(int id, int priority = EntityComponentPriority::Common, std::vector<int>* updates = nullptr)
        : id_(id), priority_(priority), updates_(updates) {
        ++alive;
    }
    ~Tracked() override { --alive; }
    int ID() const override { return id_; }
    int Priority() const override { return priority_; }
    // Calls the base hook first, then counts, so a test can tell a single detach from a repeated
    // one.
    void OnComponentDetach() override {
        EntityComponentBase::OnComponentDetach();
        ++detaches;
    }
    // The id is recorded before the hook runs, because the hook may hide the entity and so let go
    // of this very component.
    void OnEntityUpdate(float, float) override {
        if (updates_) updates_->push_back(id_);
        if (onUpdate) onUpdate(*this);
    }
    int detaches = 0;
    std::function<void(Tracked&)> onUpdate;
    // Shared by all instances, so tests can ask whether a component is freed without touching a
    // pointer that may dangle.
    static inline int alive = 0;

private:
    int id_, priority_;
    std::vector<int>* updates_;
};

class EntityComponentRulesTest : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The counter is static and outlives a test, so each test starts it from zero.
        Tracked::alive = 0;
        home = engine::GameObject::Create("group");
        entity = MakeEntity("entity");
    }
    // Calls OnInit and OnShow by hand, in that order, so the entity is ready to host components.
    // It needs home to exist, since the new object becomes its child.
    EntityLogic* MakeEntity(const char* name) {
        auto* e = engine::GameObject::Create(name, home->transform())->AddComponent<EntityLogic>();
        e->OnInit({});
        e->OnShow({});
        return e;
    }
    // One pass for the fixture's own entity, followed by an engine frame. Other entities made by a
    // test are not updated here and need their own OnUpdate call.
    void Frame() {
        entity->OnUpdate(curlwood::test::kStep, curlwood::test::kStep);
        StepFrames(1);
    }
    engine::GameObject* home = nullptr;
    EntityLogic* entity = nullptr;
};

}  // namespace

TEST_F(EntityComponentRulesTest, RemovalDetachesOnceAndFreesAtTheNextPass) {
    const int id = EntityComponentID::ShovelBroken;
    struct Case {
        const char* name;
        std::function<void(EntityLogic&, Tracked*)> remove;
    } cases[] = {
        {"by id", [=](EntityLogic& e, Tracked*) { e.RemoveComponent(id); }},
        {"by id twice", [=](EntityLogic& e, Tracked*) { e.RemoveComponent(id), e.RemoveComponent(id); }},
        {"by id, then the instance",
         [=](EntityLogic& e, Tracked* c) { e.RemoveComponent(id), e.RemoveComponent(c); }},
        {"the instance, then by id",
         [=](EntityLogic& e, Tracked* c) { e.RemoveComponent(c), e.RemoveComponent(id); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* component = entity->AddComponent<Tracked>(id);
        // Moves the component from pending to attached; without this the removal would take the
        // pending route, which the next test covers.
        Frame();
        ASSERT_EQ(entity->AttachedCount(), 1u);
        c.remove(*entity, component);
        // Reading the component is still valid because freeing is deferred. One detach is expected
        // in every case, including those that remove it twice.
        EXPECT_EQ(component->detaches, 1);
        EXPECT_FALSE(component->Available());
        // A second removal must not queue the component again.
        EXPECT_EQ(entity->PendingRemoveCount(), 1u);
        EXPECT_EQ(Tracked::alive, 1);  // still there until the pass
        Frame();                       // the pass drops it
        EXPECT_EQ(entity->AttachedCount(), 0u);
        Frame();  // and the one after frees it
        EXPECT_EQ(Tracked::alive, 0);
    }
}

// A component removed before any pass has never been attached, so it gets no detach hook and
// leaves the pending list at once. Only its freeing is put off.
TEST_F(EntityComponentRulesTest, APendingComponentRemovedByIdIsFreedWithoutJoining) {
    auto* component = entity->AddComponent<Tracked>(EntityComponentID::ShovelRepair);
    entity->RemoveComponent(EntityComponentID::ShovelRepair);
    EXPECT_EQ(component->detaches, 0);
    EXPECT_EQ(entity->PendingAttachCount(), 0u);
    EXPECT_EQ(Tracked::alive, 1);  // not under the caller's feet
    Frame();
    Frame();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(entity->MapCount(), 0u);
}

TEST_F(EntityComponentRulesTest, AComponentOfAnotherEntityIsNotRemoved) {
    EntityLogic* other = MakeEntity("other");
    auto* theirs = other->AddComponent<Tracked>(EntityComponentID::CoinChecker);
    // Attaches the component to its real owner, since Frame() drives only the fixture's entity.
    other->OnUpdate(curlwood::test::kStep, curlwood::test::kStep);
    StepFrames(1);
    engine::LogCapture log;
    // The refused call must change neither side: the component keeps its owner and stays
    // available, and nothing is queued on the entity that was asked.
    entity->RemoveComponent(theirs);
    EXPECT_TRUE(log.Contains("does not host", engine::LogLevel::Error));
    EXPECT_EQ(theirs->detaches, 0);
    EXPECT_TRUE(theirs->Available());
    EXPECT_EQ(theirs->ownerEntity(), other);
    EXPECT_EQ(entity->PendingRemoveCount(), 0u);
    EXPECT_EQ(other->GetComponent(EntityComponentID::CoinChecker), theirs);
}

// GetComponent and ContainComponent answer differently. The first returns null as soon as a
// component is removed or unavailable, while the second reports whether the id is in the map,
// which changes only at a pass.
TEST_F(EntityComponentRulesTest, LookUpsDoNotAnswerRemovedOrUnavailableComponents) {
    const int id = EntityComponentID::ShovelInvincible;
    struct Case {
        const char* name;
        bool attachFirst;
        std::function<void(EntityLogic&, Tracked*)> change;
        bool containedAtOnce;     ///< ContainComponent before the next pass
        bool containedAfterPass;  ///< an unavailable one still joins the map
    } cases[] = {
        {"pending, removed by instance", false, [](EntityLogic& e, Tracked* c) { e.RemoveComponent(c); },
         false, false},
        {"attached, removed by instance", true, [](EntityLogic& e, Tracked* c) { e.RemoveComponent(c); },
         true, false},
        {"attached, removed by id", true, [=](EntityLogic& e, Tracked*) { e.RemoveComponent(id); }, true,
         false},
        {"pending, made unavailable", false, [](EntityLogic&, Tracked* c) { c->SetAvailable(false); }, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the same id, so the previous component must be completely gone by the
        // end of each round.
        auto* component = entity->AddComponent<Tracked>(id);
        if (c.attachFirst) Frame();
        c.change(*entity, component);
        EXPECT_EQ(entity->GetComponent(id), nullptr);
        // the map keeps a removed component's id until the pass
        EXPECT_EQ(entity->ContainComponent(id), c.containedAtOnce);
        Frame();
        EXPECT_EQ(entity->GetComponent(id), nullptr);
        EXPECT_EQ(entity->ContainComponent(id), c.containedAfterPass);
        // In the first three cases the component is already removed, so this call must also be
        // harmless for an id the entity no longer holds.
        entity->RemoveComponent(id);  // the unavailable one still needs to go
        Frame();
        Frame();
        EXPECT_EQ(Tracked::alive, 0);
    }
}

// The hide happens inside the component's own update, while the entity is still working through
// its components. Freeing them there would destroy the object whose hook is running.
TEST_F(EntityComponentRulesTest, AComponentThatHidesItsEntityIsNotFreedUnderItsFeet) {
    // Starts at a value no count can have, so a hook that never ran fails the check.
    int aliveInsideHook = -1;
    bool sawItselfAfterHide = false;
    auto* hider = entity->AddComponent<Tracked>(EntityComponentID::ShovelBroken);
    entity->AddComponent<Tracked>(EntityComponentID::ShovelRepair);
    Frame();
    // Set after the attaching frame, so the hide happens only in the update called below.
    hider->onUpdate = [&](Tracked& self) {
        entity->OnHide(false, {});
        // The hide lets go of both components, yet both must still exist: the one running and the
        // one that may be next in line.
        aliveInsideHook = Tracked::alive;
        sawItselfAfterHide = self.ID() == EntityComponentID::ShovelBroken;  // reads its own fields
    };
    entity->OnUpdate(curlwood::test::kStep, curlwood::test::kStep);
    EXPECT_EQ(aliveInsideHook, 2);
    EXPECT_TRUE(sawItselfAfterHide);
    EXPECT_EQ(Tracked::alive, 2);  // both wait for the entity's next pass
    StepFrames(1);                 // (a hidden entity runs none)
    // Showing the entity again lets it run passes, and the first of them frees what the hide let
    // go.
    entity->OnShow({});
    Frame();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(EntityComponentRulesTest, AHideDropsQueuedComponentEventsAndKeepsSubscriptions) {
    struct Ear {
        int heard = 0;
        void On(void*, const OnShovelModelLoadedEventArgs&) { ++heard; }
    } ear;
    // Declared after ear, so it is destroyed first and the subscription cannot outlive its
    // listener.
    framework::Subscription listening = entity->SubscribeComponentEvent<&Ear::On>(&ear);
    auto* queued = OnShovelModelLoadedEventArgs::Create(nullptr);
    // Fire on the pool only queues the event, which leaves something for the hide to drop.
    // FireComponentEvent further down is heard at once, without a frame.
    entity->ComponentEventPool().Fire(this, queued);
    ASSERT_EQ(entity->ComponentEventPool().EventCount(), 1u);
    entity->OnHide(false, {});
    EXPECT_EQ(entity->ComponentEventPool().EventCount(), 0u);
    // A dropped event must go back to its pool, not just vanish from the queue.
    EXPECT_TRUE(queued->InPool());
    EXPECT_EQ(ear.heard, 0);
    entity->OnShow({});
    entity->FireComponentEvent(this, OnShovelModelLoadedEventArgs::Create(nullptr));
    EXPECT_EQ(ear.heard, 1);
    listening.Reset();
    entity->FireComponentEvent(this, OnShovelModelLoadedEventArgs::Create(nullptr));
    EXPECT_EQ(ear.heard, 1) << "heard after its subscription ended";
}

TEST_F(EntityComponentRulesTest, AttachingAndDetachingMovesTheEntityBetweenParents) {
    EntityLogic* carrier = MakeEntity("carrier");
    engine::Transform* socket = engine::GameObject::Create("socket", carrier->transform())->transform();
    // Created without a parent, so the second attach moves the entity out of the carrier's
    // hierarchy altogether.
    engine::Transform* other = engine::GameObject::Create("other socket")->transform();
    // The steps build on each other and must run in this order. The second attach comes without a
    // detach in between, so the final detach must return to the parent from before the first
    // attach, not to the first socket.
    struct Step {
        const char* name;
        std::function<void()> run;
        engine::Transform* parent;
    } steps[] = {
        {"attached to a socket", [&] { entity->OnAttachTo(carrier, socket, {}); }, socket},
        {"attached elsewhere", [&] { entity->OnAttachTo(carrier, other, {}); }, other},
        {"detached", [&] { entity->OnDetachFrom(carrier, {}); }, home->transform()},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.run();
        EXPECT_EQ(entity->CachedTransform()->Parent(), s.parent);
    }
}

TEST_F(EntityComponentRulesTest, EqualPrioritiesKeepTheirAttachOrder) {
    // Enough components that an unstable sort would reorder equals.
    std::vector<int> updates, expected;
    // Used in turn by i % 4, so half the components share priority 5, with others of lower value
    // attached between them.
    const int priorities[] = {5, 1, 5, 3};
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 24; ++i)
            entity->AddComponent<Tracked>(100 + round * 24 + i, priorities[i % 4], &updates);
        // Attaches the first 24 before the next 24 are added, so later equals must also line up
        // behind those already sorted.
        Frame();
    }
    // Lower priorities update first, and ids rise in attach order. That gives 101, 105 up to 145
    // for priority 1, then 103, 107 up to 147 for 3, then the even ids 100 to 146 for 5.
    for (int p : {1, 3, 5})
        for (int id = 100; id < 148; ++id)
            if (priorities[(id - 100) % 24 % 4] == p) expected.push_back(id);
    // Discards whatever the attaching frames recorded, so the comparison covers a single pass over
    // all 48.
    updates.clear();
    Frame();
    EXPECT_EQ(updates, expected);
}
