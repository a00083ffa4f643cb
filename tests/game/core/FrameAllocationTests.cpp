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
    /// Makes several instances of every segment template far below the level
    /// and hides them again, as a long run has met them all: what streams in
    /// later reuses them (a first instantiation may allocate; reuse may not).
    void PrewarmSegments() {
        const game::LevelSegmentNames* names = game::SettingUtility::LevelSegmentNames();
        ASSERT_NE(names, nullptr);
        std::vector<std::string> all = names->normalSegmentNameList;
        all.insert(all.end(), names->specialSegmentNameList.begin(), names->specialSegmentNameList.end());
        all.insert(all.end(), names->endSegmentNameList.begin(), names->endSegmentNameList.end());
        auto arrived = std::make_shared<int>(0);
        int asked = 0;
        for (const std::string& name : all)
            for (int i = 0; i < 8; ++i, ++asked)  // more than can be in sight at once
                game::EntityUtility::ShowEntity("LevelSegment/" + name, game::EntityGroupName::LevelSegment,
                                                [arrived](framework::Entity* entity) {
                                                    ++*arrived;
                                                    if (!entity) return;
                                                    entity->transform()->SetPosition({0, -10000, 0});
                                                    game::EntityUtility::HideEntity(entity);
                                                })
                    .Detach();
        for (int i = 0; i < 600 && *arrived < asked; ++i) StepFrames(1);
        EXPECT_EQ(*arrived, asked);
    }
    /// Touches until the run starts, then holds the finger down for good.
    game::ShovelEntity* StartParing() {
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
        game::Framework::Event()->Fire(nullptr, game::OnPlayerTouchDownEventArgs::Create());
        return shovel;
    }
    curlwood::test::AssetFolder data;
    std::string oldAssetRoot;
};

/// What a frame changed in the streaming and under the blade.
struct FrameMarks {
    int segments, terrain, loading;
    game::StickPattern* pattern;
    game::RollMeshGenerator* roll;
    size_t rollCapacity;
    bool operator==(const FrameMarks&) const = default;
};

FrameMarks Marks(const game::ShovelPare& pare) {
    framework::EntityComponent* entities = game::Framework::Entity();
    game::RollMeshGenerator* roll = pare.CurrentRollMeshGenerator();
    size_t capacity = 0;
    if (roll)
        capacity = roll->CrossSectionFaces().capacity() + roll->Outside()->ListCapacity() +
                   roll->Inside()->ListCapacity() + roll->Side()->ListCapacity() +
                   roll->Terminal()->ListCapacity();
    return {entities->ShownCount(game::EntityGroupName::LevelSegment),
            entities->ShownCount(game::EntityGroupName::SceneBackGround),
            entities->LoadingCount(),
            pare.CurrentDetectedStickPattern(),
            roll,
            capacity};
}

// Paring frames of the real game allocate nothing once warm, except the few
// in which a segment or the terrain is shown or hidden, the blade meets a
// pattern or the roll outgrows its lists: those still allocate (names,
// callbacks, a paring start's groove stretches beyond the two kept at hand,
// the roll's lists doubling) and are counted, not hidden.
TEST_F(ParingFrameAllocationTest, WarmParingFramesAllocateNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    game::ShovelEntity* shovel = StartParing();
    ASSERT_NE(shovel, nullptr) << "the run did not start";
    auto* pare = shovel->GetComponent<game::ShovelPare>(game::EntityComponentID::ShovelPare);
    ASSERT_NE(pare, nullptr);
    StepFrames(1800);  // warm: pools, lists and meshes grown, thrown coins made
    float z = shovel->CachedTransform()->Position().z;
    int paringFrames = 0, quietFrames = 0, eventFrames = 0;
    float degree = 0;
    bool grew = false;
    long quietAllocations = 0;
    for (int i = 0; i < 900; ++i) {
        FrameMarks before = Marks(*pare);
        long count = curlwood::test::AllocationCount();
        StepFrames(1);
        long allocations = curlwood::test::AllocationCount() - count;
        if (Marks(*pare) == before) {
            ++quietFrames;
            quietAllocations += allocations;
        } else {
            ++eventFrames;
        }
        if (game::RollMeshGenerator* roll = pare->CurrentRollMeshGenerator()) {
            ++paringFrames;
            grew = grew || roll->GeneratedDegree() > degree;
            degree = roll->GeneratedDegree();
        }
    }
    EXPECT_EQ(quietAllocations, 0) << "in " << quietFrames << " frames without streaming or a new pattern";
    // They were paring frames with a growing roll, the level streamed, and the
    // frames with an event are the exception.
    EXPECT_GT(paringFrames, 800);
    EXPECT_TRUE(grew);
    EXPECT_GT(eventFrames, 0);
    EXPECT_GT(quietFrames, 800);
    EXPECT_GT(shovel->CachedTransform()->Position().z, z + 60);
    EXPECT_FALSE(shovel->ContainComponent(game::EntityComponentID::ShovelBroken));
}

}  // namespace
