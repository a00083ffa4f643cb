/*
 * Checks the game's event records from three sides: their numbers and names, the way a fired
 * record is queued, dispatched and handed back to its pool, and the subscriptions the game's
 * systems hold while they live. A record passed to Fire reaches its listeners when StepFrames runs
 * a frame. The last test calls OnAdd and OnRemove on each system directly instead of going through
 * the registry, so a change in the handler counts comes from that one system.
 */
#include "engine/core/Log.h"
#include "framework/event/EventComponent.h"
#include "framework/event/FrameworkEventID.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/data/GameDataSystem.h"
#include "game/entities/EntitySystem.h"
#include "game/entities/SceneSystem.h"
#include "game/level/GeneratedRollManageSystem.h"
#include "game/rules/EndGameSystem.h"
#include "game/rules/LevelProgressSystem.h"
#include "game/rules/ScoreSystem.h"
#include "game/rules/VibrationSystem.h"
#include "game/ui/UISystem.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace game;
using curlwood::test::GameFixture;
using curlwood::test::RecordingListener;

using GameEventsTest = GameFixture;

// An event's number can be read from GameEventID or from its record type; the two must agree, or a
// subscriber using one would miss records sent under the other.
TEST_F(GameEventsTest, IdsAndNamesAreFixed) {
    struct Case {
        int id;
        int recordId;
        const char* name;
    } cases[] = {
        {GameEventID::OnFormOpened, OnFormOpenedEventArgs::EventID, "OnFormOpened"},
        {GameEventID::OnPlayerTouchDown, OnPlayerTouchDownEventArgs::EventID, "OnPlayerTouchDown"},
        {GameEventID::OnRollGenerated, OnRollGeneratedEventArgs::EventID, "OnRollGenerated"},
        {GameEventID::OnGameReady, OnGameReadyEventArgs::EventID, "OnGameReady"},
        {GameEventID::OnScoreUpdated, OnScoreUpdatedEventArgs::EventID, "OnScoreUpdated"},
        {GameEventID::OnLevelPassed, OnLevelPassedEventArgs::EventID, "OnLevelPassed"},
    };
    // Paired with cases by position: OnRollGenerated is third in both, so its id must be 6. A case
    // added above needs its number at the same place here.
    int expected[] = {1, 3, 6, 10, 15, 17};
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].id, expected[i]);
        EXPECT_EQ(cases[i].recordId, expected[i]);
        EXPECT_STREQ(GameEventID::Name(cases[i].id), cases[i].name);
    }
    // The numbers just outside 1 to 17 give an empty string and not null, which EXPECT_STREQ would
    // tell apart.
    EXPECT_STREQ(GameEventID::Name(0), "");
    EXPECT_STREQ(GameEventID::Name(18), "");
}

TEST_F(GameEventsTest, QueuedUntilTheFrameDispatchesInFiringOrder) {
    RecordingListener rec;
    Framework::Event()->Fire(this, OnGameStartedEventArgs::Create());
    Framework::Event()->Fire(this, OnScoreUpdatedEventArgs::Create(3, 10));
    EXPECT_TRUE(rec.Names().empty());
    StepFrames(1);
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"OnGameStarted", "OnScoreUpdated"}));
}

TEST_F(GameEventsTest, ReusedRecordCarriesOnlyItsNewValues) {
    auto* a = OnScoreUpdatedEventArgs::Create(5, 50);
    Framework::Event()->Fire(this, a);
    StepFrames(1);
    // The record is read after its dispatch: the pool still holds it, and its fields were cleared
    // on the way back, so 5 and 50 are gone before the next Create.
    EXPECT_EQ(a->scoreThisRoll, 0);
    EXPECT_EQ(a->totalScore, 0);
    auto* b = OnScoreUpdatedEventArgs::Create(1, 2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->scoreThisRoll, 1);
    EXPECT_EQ(b->totalScore, 2);
    // This one was never fired, so no dispatch will hand it back to the pool.
    framework::ReferencePool::Release(b);
    auto* block = OnBlockBrokenEventArgs::Create({1, 2, 3});
    Framework::Event()->Fire(this, block);
    StepFrames(1);
    EXPECT_EQ(block->blockPosition, engine::Vector3(0, 0, 0));
}

// Each system listens from its start; its removal ends that, and so does its
// end when it is dropped without one (shutdown, a registry torn down), with
// nothing unsubscribed twice.
TEST_F(GameEventsTest, EverySystemStopsListeningWhenRemovedOrGone) {
    // Declared before the cases because the saved game's lambda captures it by reference and needs
    // the folder at each call.
    curlwood::test::AssetFolder saveFolder;
    struct Case {
        const char* name;
        std::function<std::shared_ptr<SystemBase>()> make;
        int handlers;
    } cases[] = {
        {"score", [] { return std::make_shared<ScoreSystem>(); }, 4},
        {"end of run", [] { return std::make_shared<EndGameSystem>(); }, 4},
        {"level progress", [] { return std::make_shared<LevelProgressSystem>(); }, 4},
        {"vibration", [] { return std::make_shared<VibrationSystem>(); }, 1},
        {"saved game", [&] { return std::make_shared<GameDataSystem>(saveFolder.Root()); }, 2},
        {"entities", [] { return std::make_shared<EntitySystem>(); }, 2},
        {"scenes", [] { return std::make_shared<SceneSystem>(); }, 3},
        {"forms", [] { return std::make_shared<UISystem>(); }, 2},
        {"thrown rolls", [] { return std::make_shared<GeneratedRollManageSystem>(); }, 1},
    };
    auto* ev = Framework::Event();
    ASSERT_NE(ev, nullptr);
    auto listening = [ev] {
        int n = 0;
        for (int id = 1; id <= 17; ++id) n += ev->Count(id);
        // The framework's events have ids of their own outside 1 to 17, so they are added by name.
        // A system that subscribes to a further framework event needs it listed here to be
        // counted.
        for (int id : {framework::FrameworkEventID::LoadSceneSuccess, framework::FrameworkEventID::LoadSceneFailure,
                       framework::FrameworkEventID::LoadSceneUpdate, framework::FrameworkEventID::ShowEntitySuccess,
                       framework::FrameworkEventID::ShowEntityFailure, framework::FrameworkEventID::OpenUIFormSuccess,
                       framework::FrameworkEventID::OpenUIFormFailure})
            n += ev->Count(id);
        return n;
    };
    // Handlers already there are taken as the base: with score, the sum must rise by 4 and then
    // return to this number.
    const int before = listening();
    for (const Case& c : cases) {
        for (bool removed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (removed ? ", removed" : ", dropped"));
            engine::LogCapture capture;
            std::shared_ptr<SystemBase> system = c.make();
            system->OnAdd();
            EXPECT_EQ(listening(), before + c.handlers);
            if (removed) {
                system->OnRemove();
                EXPECT_EQ(listening(), before);
            }
            // After OnRemove the destructor must leave the count as it is; without it, the
            // destructor alone has to take the handlers away.
            system.reset();
            EXPECT_EQ(listening(), before);
            // front() is evaluated only when the check fails, so it is not called on an empty
            // list.
            EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();
        }
    }
}
