/*
 * Pins when the system registry applies additions and removals, using probes that log their
 * callbacks to one shared list. AddSystem and RemoveSystem run OnAdd and OnRemove at once, but the
 * registry itself changes only in the pass of a stepped frame. That pass updates the registered
 * systems first, then carries out the removals, then inserts the pending additions. Most
 * expectations here follow from that order, so a test steps one frame to register a probe and
 * another to see it updated.
 */
#include "engine/core/Log.h"
#include "game/core/SystemEntry.h"
#include "game/core/SystemID.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace game;
using curlwood::test::GameFixture;

namespace {
// One list for all probes, so that the order of callbacks between different systems can be checked
// too.
std::vector<std::string> gLog;

class ProbeSystem : public SystemBase {
public:
    ProbeSystem(int id, std::string name) : id_(id), name_(std::move(name)) {}
    int ID() const override { return id_; }
    void OnUpdate(float) override {
        ++updates;
        gLog.push_back(name_ + ".update");
        // Runs after the count and the log entry, so an update whose hook throws is still
        // recorded.
        if (onUpdate) onUpdate(*this);
    }
    void OnAdd() override { gLog.push_back(name_ + ".add"); }
    void OnRemove() override {
        SystemBase::OnRemove();
        gLog.push_back(name_ + ".remove");
    }
    int updates = 0;
    std::function<void(ProbeSystem&)> onUpdate;

private:
    int id_;
    std::string name_;
};

class SystemEntryTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The list outlives each test, so entries of the previous one must go.
        gLog.clear();
    }
    // The test holds a share of its own and can still read the probe after the registry has
    // dropped it.
    std::shared_ptr<ProbeSystem> Make(int id, const char* name) { return std::make_shared<ProbeSystem>(id, name); }
};
}  // namespace

TEST_F(SystemEntryTest, PendingSystemIsFoundButNotRemovableByIdUntilInserted) {
    auto s = Make(SystemID::ScoreSystem, "score");
    SystemEntry::AddSystem(s);
    EXPECT_EQ(gLog, (std::vector<std::string>{"score.add"}));
    EXPECT_EQ(SystemEntry::GetSystem(SystemID::ScoreSystem), s.get());
    EXPECT_TRUE(SystemEntry::ContainSystem(SystemID::ScoreSystem));
    SystemEntry::RemoveSystem(SystemID::ScoreSystem);  // only looks in the map
    EXPECT_TRUE(s->Avaliable());
    StepFrames(1);  // the pass of this frame inserts it
    // Insertion comes after the updates of the same pass, so the first update is one frame later.
    EXPECT_EQ(s->updates, 0);
    StepFrames(1);
    EXPECT_EQ(s->updates, 1);
    SystemEntry::RemoveSystem(SystemID::ScoreSystem);
    // The flag drops at once, but the system stays in the map and is not skipped: the next pass
    // takes updates from 1 to 2.
    EXPECT_FALSE(s->Avaliable());
    StepFrames(1);  // updated once more, then removed
    EXPECT_EQ(s->updates, 2);
    EXPECT_EQ(SystemEntry::GetSystem(SystemID::ScoreSystem), nullptr);
}

TEST_F(SystemEntryTest, AddedThenRemovedByInstanceStaysRegistered) {
    auto s = Make(SystemID::ReviveSystem, "revive");
    SystemEntry::AddSystem(s);
    // Removal by instance is queued even for a pending system. The pass handles removals first and
    // finds nothing to erase, then inserts the system, which ends up registered but no longer
    // available.
    SystemEntry::RemoveSystem(s);
    StepFrames(1);
    EXPECT_EQ(SystemEntry::GetSystem(SystemID::ReviveSystem), s.get());
    EXPECT_FALSE(s->Avaliable());
    EXPECT_EQ(gLog, (std::vector<std::string>{"revive.add", "revive.remove"}));
}

TEST_F(SystemEntryTest, RemoveByIdAndReplaceInOneFrame) {
    auto oldOne = Make(SystemID::LevelSceneGeneratorSystem, "old");
    SystemEntry::AddSystem(oldOne);
    StepFrames(1);
    auto newOne = Make(SystemID::LevelSceneGeneratorSystem, "new");
    SystemEntry::RemoveSystem(SystemID::LevelSceneGeneratorSystem);
    // Accepted although the old system is still in the map, because it is already marked for
    // removal; without the call above this would be a duplicate.
    SystemEntry::AddSystem(newOne);
    StepFrames(1);
    EXPECT_EQ(SystemEntry::GetSystem(SystemID::LevelSceneGeneratorSystem), newOne.get());
    EXPECT_EQ(SystemEntry::Instance()->RegisteredCount(), 1u);
    EXPECT_EQ(oldOne.use_count(), 1);  // the registry let go of it
}

TEST_F(SystemEntryTest, DuplicateIdIsRefusedAndTheExistingKept) {
    auto first = Make(SystemID::TableSystem, "first");
    auto second = Make(SystemID::TableSystem, "second");
    engine::LogCapture capture;
    SystemEntry::AddSystem(first);
    SystemEntry::AddSystem(second);  // pending duplicate
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    StepFrames(1);
    SystemEntry::AddSystem(second);  // registered duplicate
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
    StepFrames(1);
    EXPECT_EQ(SystemEntry::GetSystem(SystemID::TableSystem), first.get());
    // No entry of "second" at all: a refused system does not even get OnAdd.
    EXPECT_EQ(gLog, (std::vector<std::string>{"first.add", "first.update"}));
}

TEST_F(SystemEntryTest, SelfRemovalKeepsTheEntryUntilTheRemovalPass) {
    auto s = Make(SystemID::EndGameSystem, "end");
    auto other = Make(SystemID::ScoreSystem, "score");
    SystemEntry::AddSystem(s);
    SystemEntry::AddSystem(other);
    StepFrames(1);
    bool stillThere = false;
    s->onUpdate = [&](ProbeSystem& self) {
        SystemEntry::RemoveSystem(&self);
        // Looked up in the middle of the update, after OnRemove has already run.
        stillThere = SystemEntry::GetSystem(SystemID::EndGameSystem) == &self;
    };
    gLog.clear();
    StepFrames(1);
    EXPECT_TRUE(stillThere);
    // "end.remove" stands before "score.update" because OnRemove runs inside the RemoveSystem
    // call, while the loop goes on to the next system undisturbed.
    EXPECT_EQ(gLog, (std::vector<std::string>{"end.update", "end.remove", "score.update"}));
    EXPECT_EQ(SystemEntry::GetSystem(SystemID::EndGameSystem), nullptr);
}

TEST_F(SystemEntryTest, UpdatesFollowRegistrationOrder) {
    int ids[] = {SystemID::VibrationSystem, SystemID::SceneSystem, SystemID::GameDataSystem};
    const char* names[] = {"vib", "scene", "data"};
    std::vector<std::shared_ptr<ProbeSystem>> keep;
    for (int i = 0; i < 3; ++i) {
        keep.push_back(Make(ids[i], names[i]));
        SystemEntry::AddSystem(keep.back());
    }
    StepFrames(1);
    // Drops the three add entries; the frame before only inserted the probes and updated none.
    gLog.clear();
    StepFrames(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"vib.update", "scene.update", "data.update"}));
}

TEST_F(SystemEntryTest, AFaultEndsThePassAndDefersPendingChanges) {
    auto bad = Make(SystemID::ScoreSystem, "bad");
    auto later = Make(SystemID::LevelProgressSystem, "later");
    SystemEntry::AddSystem(bad);
    SystemEntry::AddSystem(later);
    StepFrames(1);
    auto newcomer = Make(SystemID::EndGameSystem, "newcomer");
    bad->onUpdate = [&](ProbeSystem&) {
        SystemEntry::AddSystem(newcomer);
        // The exception is caught and logged by the pass, which stops there: "later" is not
        // reached, and the newcomer added just before stays pending.
        throw std::runtime_error("bad update");
    };
    engine::LogCapture capture;
    StepFrames(1);
    EXPECT_TRUE(capture.Contains("bad update", engine::LogLevel::Error));
    EXPECT_EQ(later->updates, 0);  // skipped in the faulty frame
    EXPECT_EQ(SystemEntry::Instance()->PendingAddCount(), 1u);
    // Otherwise the next frame would throw again, and the newcomer would never be inserted.
    bad->onUpdate = nullptr;
    StepFrames(1);
    EXPECT_EQ(later->updates, 1);
    EXPECT_EQ(SystemEntry::Instance()->PendingAddCount(), 0u);
}

TEST_F(SystemEntryTest, EmptyRegistryPassDoesNothing) {
    StepFrames(3);
    // Also shows that the fixture registers no systems of its own, which the exact counts in the
    // other tests rely on.
    EXPECT_EQ(SystemEntry::Instance()->RegisteredCount(), 0u);
}
