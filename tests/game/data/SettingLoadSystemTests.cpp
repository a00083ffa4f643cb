/*
 * Checks a system that requests two setting records, keeps each one as it arrives and calls a
 * completion callback once both are in. Some tests use a subclass that stores the arrival
 * callbacks, so the test itself plays the loader and answers requests by index. The others write
 * setting files into a temporary asset root and step frames so the real resource component
 * answers. Removal is checked on both routes: records that arrived are released, and loads still
 * pending are cancelled.
 */
#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"
#include "framework/resource/ResourceComponent.h"
#include "game/core/Framework.h"
#include "game/core/SystemEntry.h"
#include "game/data/SettingLoadSystem.h"
#include "game/data/SettingUtility.h"
#include "tests/game/data/DataTestSupport.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

using namespace game;
using curlwood::test::TempFolder;
using curlwood::test::WriteFile;

namespace {

// Holds the requests back so a test decides the order in which they arrive.
class HeldSettingLoadSystem : public SettingLoadSystem {
public:
    // One unanswered request. The path is copied into a string, so it can still be compared after
    // the request call has returned.
    struct Held {
        std::string path;
        Arrival onArrive;
    };
    std::vector<Held> held;
    std::vector<const void*> released;

    // Answers request i. The entry stays in the list, so later indices still follow request order,
    // and at() throws if no such request was made. The pointer carries no type, so the caller must
    // pass the kind of record asked for at that index.
    void Deliver(size_t i, std::shared_ptr<void> asset) { held.at(i).onArrive(std::move(asset)); }

protected:
    // Starts no real load, so the returned handle is a default one and nothing arrives until
    // Deliver is called.
    framework::AssetLoad RequestAsset(const char* assetPath, std::type_index, Arrival onArrive) override {
        held.push_back({assetPath, std::move(onArrive)});
        return {};
    }
    // Skips null, so a record that never arrived leaves no entry in the list.
    void ReleaseAsset(const void* asset) override {
        if (asset) released.push_back(asset);
    }
};

class SettingLoadSystemTest : public curlwood::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Read before the next line replaces it; afterwards the temporary folder would be saved as
        // the old root.
        oldAssetRoot = engine::AssetPath::Root();
        Framework::Resource()->SetAssetRoot(folder.Path());
    }
    // The asset root is the whole program's: later tests must find the real one.
    void TearDown() override {
        GameFixture::TearDown();
        engine::AssetPath::SetRoot(oldAssetRoot);
    }
    // The files lie directly under the asset root, without the "Assets/" that starts the requested
    // paths. GameSetting names only the show distance, which leaves the hide distance to its
    // default.
    void WriteSettings() {
        WriteFile(folder.Path() / "Game/Setting/LevelSegmentNames.asset",
                  R"({"normalSegmentNameList": ["WoodStick"], "endSegmentNameList": ["End"]})");
        WriteFile(folder.Path() / "Game/Setting/GameSetting.asset", R"({"segmentShowDistance": 80})");
    }
    TempFolder folder;
    std::string oldAssetRoot;
};

}  // namespace

TEST_F(SettingLoadSystemTest, CompletesOnceAfterBothRecordsWhicheverArrivesFirst) {
    struct Case {
        size_t first, second;
    } orders[] = {
        {0, 1},  // names, then game setting (request order)
        {1, 0},  // game setting first
    };
    for (const Case& order : orders) {
        HeldSettingLoadSystem system;
        int completions = 0;
        system.LoadSettings([&] { ++completions; });
        // Stops the test here if a request is absent, because the indexing below would run past
        // the end.
        ASSERT_EQ(system.held.size(), 2u);
        EXPECT_EQ(system.held[0].path, "Assets/Game/Setting/LevelSegmentNames.asset");
        EXPECT_EQ(system.held[1].path, "Assets/Game/Setting/GameSetting.asset");
        auto names = std::make_shared<LevelSegmentNames>();
        auto setting = std::make_shared<GameSetting>();
        // Same order as the requests, so one index picks both the callback and its record. With
        // {1, 0}, held[1] gets the GameSetting and the count stays 0, then held[0] gets the names
        // and the count becomes 1.
        std::shared_ptr<void> assets[] = {names, setting};

        system.Deliver(order.first, assets[order.first]);
        EXPECT_EQ(completions, 0);
        system.Deliver(order.second, assets[order.second]);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(system.LevelSegmentNames(), names.get());
        EXPECT_EQ(system.GameSetting(), setting.get());
    }
}

TEST_F(SettingLoadSystemTest, ARecordThatNeverArrivesNeverCompletes) {
    HeldSettingLoadSystem system;
    int completions = 0;
    system.LoadSettings([&] { ++completions; });
    // Only the second request is answered, so one record alone must not count as completion.
    system.Deliver(1, std::make_shared<GameSetting>());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(system.LevelSegmentNames(), nullptr);
}

TEST_F(SettingLoadSystemTest, SettingUtilityIsNullUntilLoadedThenAnswersTheRecords) {
    WriteSettings();
    EXPECT_EQ(SettingUtility::GameSetting(), nullptr);  // no system at all
    auto system = std::make_shared<SettingLoadSystem>();
    SystemEntry::AddSystem(system);
    int completions = 0;
    system->LoadSettings([&] { ++completions; });
    EXPECT_EQ(SettingUtility::GameSetting(), nullptr);  // pending system, nothing arrived
    EXPECT_EQ(SettingUtility::LevelSegmentNames(), nullptr);
    EXPECT_EQ(completions, 0);  // never inside the request

    StepFrames(3);
    EXPECT_EQ(completions, 1);
    ASSERT_NE(SettingUtility::GameSetting(), nullptr);
    EXPECT_EQ(SettingUtility::GameSetting()->SegmentShowDistance(), 80);
    EXPECT_EQ(SettingUtility::GameSetting()->SegmentHideDistance(), 50);  // missing: the default
    ASSERT_NE(SettingUtility::LevelSegmentNames(), nullptr);
    EXPECT_EQ(SettingUtility::LevelSegmentNames()->GetRandomNormalSegmentName(), "WoodStick");
    // Further frames would expose a second completion call.
    StepFrames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(SettingLoadSystemTest, AMissingFileIsLoggedAndTheSequenceWaits) {
    // An empty object is enough for this record to arrive with defaults. The names file is left
    // out, so exactly one of the two loads fails.
    WriteFile(folder.Path() / "Game/Setting/GameSetting.asset", "{}");
    engine::LogCapture log;
    auto system = std::make_shared<SettingLoadSystem>();
    SystemEntry::AddSystem(system);
    int completions = 0;
    system->LoadSettings([&] { ++completions; });
    StepFrames(5);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(log.Contains("LevelSegmentNames.asset", engine::LogLevel::Error));
    EXPECT_NE(SettingUtility::GameSetting(), nullptr);
    EXPECT_EQ(SettingUtility::LevelSegmentNames(), nullptr);
}

TEST_F(SettingLoadSystemTest, RemovalReleasesWhatArrived) {
    HeldSettingLoadSystem system;
    // An empty callback is accepted here; with only one record delivered, completion is not
    // reached.
    system.LoadSettings({});
    auto names = std::make_shared<LevelSegmentNames>();
    system.Deliver(0, names);
    system.OnRemove();
    EXPECT_FALSE(system.Avaliable());
    // Comparing the whole list also shows that the record was released once and that the pending
    // one added nothing.
    EXPECT_EQ(system.released, std::vector<const void*>{names.get()});
    EXPECT_EQ(system.LevelSegmentNames(), nullptr);
}

// Removed or freed with both requests pending: the loads are cancelled, so
// nothing arrives, nothing is called back and nothing stays in the cache.
TEST_F(SettingLoadSystemTest, RemovedOrFreedBeforeTheAnswerHearsNothing) {
    WriteSettings();
    for (bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "freed" : "removed");
        auto system = std::make_shared<SettingLoadSystem>();
        int completions = 0;
        system->LoadSettings([&] { ++completions; });
        EXPECT_EQ(Framework::Resource()->PendingCount(), 2u);
        // The system was not added to SystemEntry, so reset() drops the test's only reference and
        // the destructor has to do the cancelling.
        if (freed)
            system.reset();
        else
            system->OnRemove();
        EXPECT_EQ(Framework::Resource()->PendingCount(), 0u);
        // Gives a load that escaped cancelling time to arrive and be noticed.
        StepFrames(3);
        EXPECT_EQ(completions, 0);
        if (system) {
            EXPECT_EQ(system->GameSetting(), nullptr);
        }
        EXPECT_EQ(Framework::Resource()->Cached(SettingLoadSystem::kGameSettingPath, typeid(GameSetting)),
                  nullptr);
    }
}
