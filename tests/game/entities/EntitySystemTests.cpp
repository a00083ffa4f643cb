// The game's entity loading layer: ids, pooled callbacks, cancelling, and
// the front door's answers when no entity system is registered.
#include "engine/core/Log.h"
#include "framework/entity/EntityComponent.h"
#include "game/core/SystemEntry.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntitySystem.h"
#include "game/entities/EntityUtility.h"
#include "game/shovel/ShovelEntity.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace game;
using Callbacks = EntitySystem::ShowEntityCallbacks;

// Shows entities through EntityUtility and watches the pooled callback records, so a record that
// is not given back shows up as a count above zero.
class EntitySystemTest : public curlwood::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The pool's count is shared by the whole process, so the tests compare with this starting
        // value and not with zero.
        usingBefore = framework::ReferencePool::Info<Callbacks>().usingCount;
    }
    // Left out of SetUp because one test needs the state without the system. The extra frame runs
    // before any request is made.
    void AddSystem() {
        SystemEntry::AddSystem(std::make_shared<EntitySystem>());
        StepFrames(1);
    }
    int RecordsInUse() const { return framework::ReferencePool::Info<Callbacks>().usingCount - usingBefore; }
    int usingBefore = 0;
};

TEST_F(EntitySystemTest, IdsStartAtOneWhateverTheGroup) {
    AddSystem();
    std::vector<framework::Entity*> shown;
    auto keep = [&](framework::Entity* e) { shown.push_back(e); };
    EXPECT_EQ(EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel, keep).Detach(), 1);
    EXPECT_EQ(EntityUtility::ShowEntity("CameraEntity", EntityGroupName::Camera, keep).Detach(), 2);
    EXPECT_EQ(EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel, keep).Detach(), 3);
    EXPECT_EQ(RecordsInUse(), 3);
    EXPECT_TRUE(shown.empty());  // never inside the call
    StepFrames(2);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->Id(), 1);
    EXPECT_EQ(shown[1]->Id(), 2);
    EXPECT_NE(dynamic_cast<ShovelEntity*>(shown[2]->Logic()), nullptr);
    EXPECT_EQ(RecordsInUse(), 0);  // each record back in the pool after its callback

    // Ids are not reused after a hide.
    EntityUtility::HideEntity(shown[0]);
    EXPECT_EQ(EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel, keep).Detach(), 4);
}

// A show is held by the load it returns. Dropped while loading, it is
// stopped; dropped once its entity is made but before the notice, the entity
// goes back hidden; either way the callback never runs and the record is
// back. Dropped once answered, the entity stays shown.
TEST_F(EntitySystemTest, ADroppedLoadNeverCallsBack) {
    AddSystem();
    struct Case {
        const char* name;
        int framesBeforeDrop;
        bool cancelOrDestroy;  ///< Cancel() or the load's destruction
        bool called;
    } cases[] = {
        {"cancelled while loading", 0, true, false},
        {"destroyed while loading", 0, false, false},
        {"cancelled while its notice is on the way", 1, true, false},
        {"destroyed while its notice is on the way", 1, false, false},
        {"dropped once answered", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int called = 0;
        std::optional<EntityLoad> load;
        load.emplace(EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel,
                                               [&](framework::Entity*) { ++called; }));
        EXPECT_TRUE(load->Pending());
        StepFrames(c.framesBeforeDrop);
        if (c.framesBeforeDrop == 1) {
            // The window this case is about: made, not yet delivered.
            EXPECT_EQ(Framework::Entity()->LoadingCount(), 0);
            EXPECT_EQ(called, 0);
        }
        if (c.cancelOrDestroy)
            load->Cancel();
        else
            load.reset();
        if (load) {
            EXPECT_FALSE(load->Pending());
        }
        StepFrames(3);
        EXPECT_EQ(called, c.called ? 1 : 0);
        EXPECT_EQ(Framework::Entity()->ShownCount(EntityGroupName::Shovel), c.called ? 1 : 0);
        EXPECT_EQ(RecordsInUse(), 0);
    }  // the last case leaves its shovel shown
}

// A caller may pass on an id it never got, such as the -1 that ShowEntity returns without a
// system.
TEST_F(EntitySystemTest, HideByIdIgnoresIdsOfZeroAndBelow) {
    AddSystem();
    engine::LogCapture log;
    EntityUtility::HideEntity(0);
    EntityUtility::HideEntity(-1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(EntitySystemTest, AFailedShowReleasesItsRecordWithoutCallingBack) {
    AddSystem();
    engine::LogCapture log;
    int called = 0;
    EntityUtility::ShowEntity("NoSuchEntity", EntityGroupName::Shovel, [&](framework::Entity*) {
        ++called;
    }).Detach();
    StepFrames(3);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(RecordsInUse(), 0);
    EXPECT_TRUE(log.Contains("Assets/Game/Entity/NoSuchEntity.prefab.json", engine::LogLevel::Error));
}

TEST_F(EntitySystemTest, WithoutAnEntitySystemNothingIsRequested) {
    EntityLoad load =
        EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel, [](framework::Entity*) {});
    EXPECT_FALSE(load.Pending());
    EXPECT_EQ(Framework::Entity()->LoadingCount(), 0);
    load.Cancel();  // nothing to do, nothing breaks
}

TEST_F(EntitySystemTest, ShippedEntityTemplatesCarryTheirSettings) {
    AddSystem();
    framework::Entity* shovel = nullptr;
    EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel, [&](framework::Entity* e) {
        shovel = e;
    }).Detach();
    StepFrames(2);
    ASSERT_NE(shovel, nullptr);
    auto* logic = dynamic_cast<ShovelEntity*>(shovel->Logic());
    ASSERT_NE(logic, nullptr);
    ASSERT_TRUE(logic->shovelSetting);
    EXPECT_EQ(logic->gameObject()->Layer(), 11);  // "Shovel"
}

}  // namespace
