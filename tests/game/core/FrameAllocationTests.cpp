// Once the game is up and waiting for the first touch, a frame (registry
// pass, event dispatch, entity updates, the shovel moving) allocates nothing;
// nor, once warmed up, does a frame of the real game while the shovel pares
// a long stick in a late level (physics, streaming, the roll growing).
// Counted with a replaced global new.
#include "engine/physics/PhysicsWorld.h"
#include "framework/entity/EntityComponent.h"
#include "game/core/CommonUtility.h"
#include "game/data/DataFolder.h"
#include "game/data/LevelSegmentNames.h"
#include "game/data/SettingUtility.h"
#include "game/data/ShovelSetting.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"
#include "game/level/LevelStreaming.h"
#include "game/level/GeneratedRollManageSystem.h"
#include "game/core/SystemEntry.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelInvincible.h"
#include "game/shovel/ShovelPare.h"
#include "game/stick/StickPattern.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestSceneWorld.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

class FrameAllocationTest : public curlwood::test::GameFixture {
protected:
    void SetUp() override {
        game::DataFolder::Set(data.Root());
        oldAssetRoot = engine::AssetPath::Root();
        curlwood::test::WriteGameAssetsWithBareLevel(assets);
        options.assetRoot = assets.Root().string();
        options.configureProcedures = game::ConfigureGameProcedures;
        GameFixture::SetUp();
    }
    void TearDown() override {
        GameFixture::TearDown();
        game::DataFolder::Set({});
        engine::AssetPath::SetRoot(oldAssetRoot);
    }
    curlwood::test::AssetFolder data;
    curlwood::test::AssetFolder assets;
    std::string oldAssetRoot;
};

TEST_F(FrameAllocationTest, AWarmReadyFrameAllocatesNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    curlwood::test::RecordingListener listener;
    for (int i = 0; i < 600 && listener.Count("OnGameReady") == 0; ++i) StepFrames(1);
    ASSERT_EQ(listener.Count("OnGameReady"), 1);
    StepFrames(60);  // warm: pools filled, lists grown
    auto* shovel = game::CommonUtility::GetCurrentShovelEntity();
    ASSERT_NE(shovel, nullptr);
    float z = shovel->CachedTransform()->Position().z;
    long before = curlwood::test::AllocationCount();
    StepFrames(120);
    long allocations = curlwood::test::AllocationCount() - before;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(shovel->CachedTransform()->Position().z, z);  // the entity updates did run
}

/// The shipped content at a long level, the finger held down from the run's
/// start and the shovel invincible for good, so nothing stops the paring.
class ParingFrameAllocationTest : public curlwood::test::GameFixture {
protected:
    static constexpr int kLevel = 30;
    void SetUp() override {
        game::DataFolder::Set(data.Root());
        oldAssetRoot = engine::AssetPath::Root();
        curlwood::test::EngineFixture::SetUp();
        engine->AddModule<engine::PhysicsWorld>();
        options.services = true;
        options.ads.autoClose = true;
        options.assetRoot = std::string(CURLWOOD_SOURCE_DIR) + "/assets";
        options.configureProcedures = game::GameProceduresAtLevel(kLevel);
        game::BuildStartupScene(options);
        game::Framework::CacheComponents();
    }
    void TearDown() override {
        GameFixture::TearDown();
        game::DataFolder::Set({});
        engine::AssetPath::SetRoot(oldAssetRoot);
    }
    /// Makes several instances of every segment template and of the terrain
    /// far below the level and hides them again, as a long run has met them
    /// all: what streams in later reuses them (a first instantiation may
    /// allocate; reuse may not).
    void PrewarmSegments() {
        const game::LevelStreaming::Prewarmed p =
            game::LevelStreaming::PrewarmPieces(8, [this] { StepFrames(1); });  // more than can be in sight
        ASSERT_GT(p.asked, 0) << "no segment names";
        EXPECT_EQ(p.arrived, p.asked);
    }
    /// Touches until the run starts, then holds the finger down for good
    /// (the bot's rhythm instead when `hold` is false: see Rhythm).
    game::ShovelEntity* StartParing(bool hold = true) {
        for (int i = 0; i < 1200 && !game::CommonUtility::GetCurrentShovelEntity(); ++i) StepFrames(1);
        PrewarmSegments();
        for (int i = 0; i < 1200 && !game::CommonUtility::IsGameStarted(); ++i) {
            game::Framework::Event()->Fire(nullptr, game::OnPlayerTouchDownEventArgs::Create());
            game::Framework::Event()->Fire(nullptr, game::OnPlayerTouchUpEventArgs::Create());
            StepFrames(1);
        }
        game::ShovelEntity* shovel = game::CommonUtility::GetCurrentShovelEntity();
        if (!shovel || !game::CommonUtility::IsGameStarted()) return nullptr;
        auto forever = std::make_shared<game::ShovelSetting>(*shovel->ShovelSetting());
        forever->invincibleTime = 0;  // never counts down
        forever->invincibleFlickerInterval = 1e9f;
        shovel->AddComponent<game::ShovelInvincible>(forever);
        if (hold) game::Framework::Event()->Fire(nullptr, game::OnPlayerTouchDownEventArgs::Create());
        return shovel;
    }
    /// One frame of the bot's rhythm: down for 24 frames, up for 6, so a
    /// roll is thrown every 30 frames.
    void RhythmFrame() {
        const int phase = static_cast<int>(rhythmFrame++ % 30);
        if (phase == 0) game::Framework::Event()->Fire(nullptr, game::OnPlayerTouchDownEventArgs::Create());
        if (phase == 24) game::Framework::Event()->Fire(nullptr, game::OnPlayerTouchUpEventArgs::Create());
        StepFrames(1);
    }
    long rhythmFrame = 0;
    curlwood::test::AssetFolder data;
    std::string oldAssetRoot;
};

/// What a frame changed in the streaming and under the blade.
struct FrameMarks {
    int segments, terrain, loading;
    game::StickPattern* pattern;
    game::RollMeshGenerator* roll;
    bool operator==(const FrameMarks&) const = default;
};

FrameMarks Marks(const game::ShovelPare& pare) {
    framework::EntityComponent* entities = game::Framework::Entity();
    return {entities->ShownCount(game::EntityGroupName::LevelSegment),
            entities->ShownCount(game::EntityGroupName::SceneBackGround), entities->LoadingCount(),
            pare.CurrentDetectedStickPattern(), pare.CurrentRollMeshGenerator()};
}

/// Room in the growing roll's lists.
size_t RollCapacity(const game::ShovelPare& pare) {
    game::RollMeshGenerator* roll = pare.CurrentRollMeshGenerator();
    if (!roll) return 0;
    return roll->CrossSectionFaces().capacity() + roll->Outside()->ListCapacity() + roll->Inside()->ListCapacity() +
           roll->Side()->ListCapacity() + roll->Terminal()->ListCapacity();
}

// Paring frames of the real game allocate nothing once warm, the frames in
// which a segment or the terrain is shown or hidden and the blade meets a
// pattern included. The roll here grows for the whole test, longer than any
// roll of a played level: it grows in the room the level made for its
// longest roll, so its lists never have to grow.
TEST_F(ParingFrameAllocationTest, WarmParingFramesAllocateNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    game::ShovelEntity* shovel = StartParing();
    ASSERT_NE(shovel, nullptr) << "the run did not start";
    auto* pare = shovel->GetComponent<game::ShovelPare>(game::EntityComponentID::ShovelPare);
    ASSERT_NE(pare, nullptr);
    StepFrames(1800);  // warm: pools, lists and meshes grown, thrown coins made
    float z = shovel->CachedTransform()->Position().z;
    int paringFrames = 0, quietFrames = 0, eventFrames = 0, growthFrames = 0;
    float degree = 0;
    bool grew = false;
    long allocations = 0;
    for (int i = 0; i < 900; ++i) {
        FrameMarks before = Marks(*pare);
        size_t capacity = RollCapacity(*pare);
        long count = curlwood::test::AllocationCount();
        StepFrames(1);
        allocations += curlwood::test::AllocationCount() - count;
        if (RollCapacity(*pare) != capacity) ++growthFrames;
        if (Marks(*pare) == before)
            ++quietFrames;
        else
            ++eventFrames;
        if (game::RollMeshGenerator* roll = pare->CurrentRollMeshGenerator()) {
            ++paringFrames;
            grew = grew || roll->GeneratedDegree() > degree;
            degree = roll->GeneratedDegree();
        }
    }
    EXPECT_EQ(allocations, 0) << "in " << quietFrames << " frames and " << eventFrames
                              << " streaming or new-pattern frames";
    // They were paring frames with a growing roll and the level streamed.
    EXPECT_GT(paringFrames, 800);
    EXPECT_TRUE(grew);
    EXPECT_GT(eventFrames, 0);
    EXPECT_GT(quietFrames, 800);
    EXPECT_EQ(growthFrames, 0) << "the roll's lists grew";
    EXPECT_GT(shovel->CachedTransform()->Position().z, z + 60);
    EXPECT_FALSE(shovel->ContainComponent(game::EntityComponentID::ShovelBroken));
}

int gThrown = 0;
void CountThrow(void*, const framework::GameEventArgs&) { ++gThrown; }

// Playing as the bot plays, a roll thrown every 30 frames, every frame
// allocates nothing once the level has thrown and retired its first rolls:
// the throws, the retirements into the roll pool, the new rolls grown on
// retired ones, the groove stretches of every start and the streaming.
TEST_F(ParingFrameAllocationTest, WarmThrowingFramesAllocateNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    game::ShovelEntity* shovel = StartParing(false);
    ASSERT_NE(shovel, nullptr) << "the run did not start";
    auto* rolls = game::SystemEntry::GetSystem<game::GeneratedRollManageSystem>(
        game::SystemID::GeneratedRollManageSystem);
    ASSERT_NE(rolls, nullptr);
    // Counted without a recording listener: writing events down allocates.
    auto* ev = game::Framework::Event();
    gThrown = 0;
    ev->Subscribe(game::GameEventID::OnRollGenerated, framework::EventHandler::Bind<&CountThrow>());
    for (int i = 0; i < 1800; ++i) RhythmFrame();  // warm: 60 throws, grooves and contact lists grown
    const int thrownBefore = gThrown;
    size_t pooledMax = 0;
    long worst = 0, allocations = 0;
    for (int i = 0; i < 900; ++i) {
        long count = curlwood::test::AllocationCount();
        RhythmFrame();
        long made = curlwood::test::AllocationCount() - count;
        allocations += made;
        worst = std::max(worst, made);
        pooledMax = std::max(pooledMax, rolls->Pool().Count());
    }
    EXPECT_EQ(allocations, 0) << "the worst frame made " << worst;
    ev->Unsubscribe(game::GameEventID::OnRollGenerated, framework::EventHandler::Bind<&CountThrow>());
    EXPECT_GE(gThrown - thrownBefore, 29);
    EXPECT_GT(pooledMax, 0u) << "no roll was retired into the pool";
    EXPECT_FALSE(shovel->ContainComponent(game::EntityComponentID::ShovelBroken));
}

}  // namespace

namespace {

int RollObjects() {
    int n = 0;
    for (const auto& owned : engine::Engine::Instance()->Objects())
        if (owned->Name() == "Roll" && !owned->IsDestroying()) ++n;
    return n;
}

// From the level's start the rolls grow on the spares the level made while
// it loaded, in the room it made for the growing roll: the first throws make
// no roll (objects, components, meshes, physics records) and no roll's lists
// grow. (Other first-time work of a level's first seconds, such as the
// groove meshes of the first patterns pared, is not the rolls' and is
// counted by the warm tests above.)
TEST_F(ParingFrameAllocationTest, TheFirstThrowsOfALevelGrowOnItsSparesInTheLevelsRoom) {
    game::ShovelEntity* shovel = StartParing(false);
    ASSERT_NE(shovel, nullptr) << "the run did not start";
    auto* pare = shovel->GetComponent<game::ShovelPare>(game::EntityComponentID::ShovelPare);
    ASSERT_NE(pare, nullptr);
    auto* rolls = game::SystemEntry::GetSystem<game::GeneratedRollManageSystem>(
        game::SystemID::GeneratedRollManageSystem);
    ASSERT_NE(rolls, nullptr);
    EXPECT_EQ(rolls->Pool().Count(), static_cast<size_t>(game::GeneratedRollManageSystem::kSpareRolls));
    const int made = RollObjects();
    EXPECT_EQ(made, game::GeneratedRollManageSystem::kSpareRolls);
    auto* ev = game::Framework::Event();
    gThrown = 0;
    ev->Subscribe(game::GameEventID::OnRollGenerated, framework::EventHandler::Bind<&CountThrow>());
    int growingFrames = 0, inOwnLists = 0, grewLists = 0;
    game::RollMeshGenerator* last = nullptr;
    size_t capacity = 0;
    for (int i = 0; i < 600; ++i) {
        RhythmFrame();
        game::RollMeshGenerator* roll = pare->CurrentRollMeshGenerator();
        if (!roll) continue;
        ++growingFrames;
        if (!roll->GrowsInLentRoom()) ++inOwnLists;
        if (roll == last && RollCapacity(*pare) != capacity) ++grewLists;
        last = roll;
        capacity = RollCapacity(*pare);
    }
    ev->Unsubscribe(game::GameEventID::OnRollGenerated, framework::EventHandler::Bind<&CountThrow>());
    EXPECT_GE(gThrown, 19);
    EXPECT_GT(growingFrames, 400);
    EXPECT_EQ(RollObjects(), made) << "a roll was made in play";
    EXPECT_EQ(inOwnLists, 0);
    EXPECT_EQ(grewLists, 0);
}

// A restart takes the run's rolls with it, spares included, and the reload
// makes the level's spares again: no roll of the first run is left, and
// there are as many spares as before, not twice as many.
TEST_F(ParingFrameAllocationTest, ARestartDestroysTheRunsRollsAndTheReloadMakesNewSpares) {
    game::ShovelEntity* shovel = StartParing(false);
    ASSERT_NE(shovel, nullptr) << "the run did not start";
    for (int i = 0; i < 300; ++i) RhythmFrame();  // rolls thrown, some still in play
    std::vector<engine::Ref<engine::GameObject>> before;
    for (const auto& owned : engine::Engine::Instance()->Objects())
        if (owned->Name() == "Roll" && !owned->IsDestroying()) before.emplace_back(owned.get());
    ASSERT_GE(before.size(), static_cast<size_t>(game::GeneratedRollManageSystem::kSpareRolls));
    game::CommonUtility::RestartGame();
    for (int i = 0; i < 1200 && !game::CommonUtility::IsGameStarted(); ++i) StepFrames(1);
    ASSERT_TRUE(game::CommonUtility::IsGameStarted()) << "the reload did not start the run";
    StepFrames(1);
    for (const auto& r : before) EXPECT_EQ(r.Get(), nullptr);
    EXPECT_EQ(RollObjects(), game::GeneratedRollManageSystem::kSpareRolls);
    auto* rolls = game::SystemEntry::GetSystem<game::GeneratedRollManageSystem>(
        game::SystemID::GeneratedRollManageSystem);
    ASSERT_NE(rolls, nullptr);
    EXPECT_EQ(rolls->Pool().Count(), static_cast<size_t>(game::GeneratedRollManageSystem::kSpareRolls));
    EXPECT_GT(rolls->Pool().Room().FaceRoom(), 0);
}

}  // namespace
