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
    // Holds the list by reference, so the callbacks have to run while the test is still in scope.
    auto keep = [&](framework::Entity* e) { shown.push_back(e); };
    // Ids come from one counter for all groups: shovel 1, camera 2, shovel 3.
    EXPECT_EQ(EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel, keep), 1);
    EXPECT_EQ(EntityUtility::ShowEntity("CameraEntity", EntityGroupName::Camera, keep), 2);
    EXPECT_EQ(EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel, keep), 3);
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
    // Id 1 was just hidden, yet the next one is 4, so an old id kept by a caller cannot come to
    // mean a new entity.
    EXPECT_EQ(EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel, keep), 4);
}

TEST_F(EntitySystemTest, TryStopEntityLoadingCancelsOnlyWhatIsStillLoading) {
    AddSystem();
    int called = 0;
    auto count = [&](framework::Entity*) { ++called; };
    // No frame is stepped before the cancel, so the request is still loading when it is stopped.
    int loading = EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel, count);
    EntityUtility::TryStopEntityLoading(loading);
    EXPECT_EQ(RecordsInUse(), 0);  // the cancelled request's record is back at once
    StepFrames(3);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(Framework::Entity()->HasEntity(loading));

    int shown = EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel, count);
    StepFrames(2);
    ASSERT_EQ(called, 1);
    engine::LogCapture log;
    // This entity has finished loading, so the call leaves it shown and logs no error.
    EntityUtility::TryStopEntityLoading(shown);
    EXPECT_TRUE(Framework::Entity()->HasEntity(shown));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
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
    EntityUtility::ShowEntity("NoSuchEntity", EntityGroupName::Shovel, [&](framework::Entity*) { ++called; });
    StepFrames(3);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(RecordsInUse(), 0);
    // The short name is expanded to a full template path, and the error must name that path.
    EXPECT_TRUE(log.Contains("Assets/Game/Entity/NoSuchEntity.prefab.json", engine::LogLevel::Error));
}

// Does not call AddSystem. The answer -1 cannot be mistaken for a real id, as those start at 1.
TEST_F(EntitySystemTest, WithoutAnEntitySystemNothingIsRequested) {
    EXPECT_EQ(EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel, [](framework::Entity*) {}),
              -1);
    EXPECT_EQ(Framework::Entity()->LoadingCount(), 0);
    EntityUtility::TryStopEntityLoading(1);  // nothing to do, nothing breaks
}

TEST_F(EntitySystemTest, ShippedEntityTemplatesCarryTheirSettings) {
    AddSystem();
    framework::Entity* shovel = nullptr;
    EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel,
                              [&](framework::Entity* e) { shovel = e; });
    StepFrames(2);
    ASSERT_NE(shovel, nullptr);
    auto* logic = dynamic_cast<ShovelEntity*>(shovel->Logic());
    ASSERT_NE(logic, nullptr);
    // The setting comes from the template, since nothing in this test assigns it.
    ASSERT_TRUE(logic->shovelSetting);
    EXPECT_EQ(logic->gameObject()->Layer(), 11);  // "Shovel"
}

}  // namespace
