// The system registry's lookups of systems that are still pending, and
// replacing a system by id: a late removal of the old one, or a second
// newcomer under the same id, must not cost the first newcomer its place.
#include "engine/core/Log.h"
#include "game/core/SystemEntry.h"
#include "game/core/SystemID.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;

namespace {

class NamedSystem : public SystemBase {
public:
    NamedSystem(int id, std::string name, std::vector<std::string>* log)
        : id_(id), name_(std::move(name)), log_(log) {}
    int ID() const override { return id_; }
    void OnAdd() override { log_->push_back(name_ + ".add"); }
    void OnRemove() override {
        SystemBase::OnRemove();
        log_->push_back(name_ + ".remove");
    }
    void OnUpdate(float) override { log_->push_back(name_ + ".update"); }

private:
    int id_;
    std::string name_;
    std::vector<std::string>* log_;
};

class SystemRegistryTest : public curlwood::test::GameFixture {
protected:
    std::shared_ptr<NamedSystem> Make(int id, const char* name) {
        return std::make_shared<NamedSystem>(id, name, &log);
    }
    SystemEntry& Registry() { return *SystemEntry::Instance(); }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(SystemRegistryTest, APendingSystemIsFoundByPointerAndAsAShare) {
    struct Case {
        const char* name;
        bool registered;  ///< one pass ran since it was added
    } cases[] = {{"pending", false}, {"registered", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Make(SystemID::ScoreSystem, "score");
        SystemEntry::AddSystem(s);
        if (c.registered) StepFrames(1);
        std::shared_ptr<SystemBase> shared = SystemEntry::GetSystemShared(SystemID::ScoreSystem);
        EXPECT_EQ(shared, s);
        EXPECT_EQ(SystemEntry::GetSystem<NamedSystem>(SystemID::ScoreSystem), s.get());
        shared.reset();

        // By pointer the registry finds its own share and keeps the system
        // alive until its removal pass, whoever else lets go of it.
        std::weak_ptr<NamedSystem> watch = s;
        SystemEntry::RemoveSystem(s.get());
        EXPECT_EQ(Registry().PendingRemoveCount(), 1u);
        EXPECT_FALSE(s->Avaliable());
        s.reset();
        EXPECT_FALSE(watch.expired());
        StepFrames(1);
        if (c.registered) {
            EXPECT_EQ(SystemEntry::GetSystem(SystemID::ScoreSystem), nullptr);
            EXPECT_TRUE(watch.expired());
        }
        // (a pending one removed by pointer still joins: its removal came first)
        if (auto left = SystemEntry::GetSystemShared(SystemID::ScoreSystem)) {
            SystemEntry::RemoveSystem(left);
            left.reset();
            StepFrames(1);
        }
        EXPECT_EQ(Registry().RegisteredCount(), 0u);
    }
}

TEST_F(SystemRegistryTest, ALateRemovalOfTheReplacedSystemLeavesTheNewcomer) {
    auto oldOne = Make(SystemID::LevelSceneGeneratorSystem, "old");
    SystemEntry::AddSystem(oldOne);
    StepFrames(1);
    auto newOne = Make(SystemID::LevelSceneGeneratorSystem, "new");
    SystemEntry::RemoveSystem(SystemID::LevelSceneGeneratorSystem);
    SystemEntry::AddSystem(newOne);
    StepFrames(1);
    ASSERT_EQ(SystemEntry::GetSystem(SystemID::LevelSceneGeneratorSystem), newOne.get());
    // Someone still holding the old one removes it again, a frame late.
    SystemEntry::RemoveSystem(oldOne);
    log.clear();
    StepFrames(1);
    EXPECT_EQ(SystemEntry::GetSystem(SystemID::LevelSceneGeneratorSystem), newOne.get());
    EXPECT_EQ(Registry().RegisteredCount(), 1u);
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"new.update", "new.update"}));
}

TEST_F(SystemRegistryTest, ASecondNewcomerUnderAReplacedIdIsRefused) {
    auto oldOne = Make(SystemID::TableSystem, "old");
    SystemEntry::AddSystem(oldOne);
    StepFrames(1);
    auto first = Make(SystemID::TableSystem, "first");
    auto second = Make(SystemID::TableSystem, "second");
    log.clear();
    engine::LogCapture capture;
    SystemEntry::RemoveSystem(SystemID::TableSystem);
    SystemEntry::AddSystem(first);   // the old one is on its way out: welcome
    SystemEntry::AddSystem(second);  // the place is taken by the first newcomer
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"old.remove", "first.add"}));
    EXPECT_EQ(Registry().PendingAddCount(), 1u);
    StepFrames(1);
    EXPECT_EQ(SystemEntry::GetSystem(SystemID::TableSystem), first.get());
    EXPECT_EQ(Registry().RegisteredCount(), 1u);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(second.use_count(), 1);  // the registry never kept it
}
