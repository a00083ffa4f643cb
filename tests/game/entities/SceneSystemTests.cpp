// Scene and plain-asset loading through the game's front doors.
#include "engine/core/Log.h"
#include "framework/event/EventComponent.h"
#include "framework/event/FrameworkEventID.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/scene/SceneComponent.h"
#include "game/core/SystemEntry.h"
#include "game/entities/EntitySystem.h"
#include "game/core/ResourceUtility.h"
#include "game/entities/SceneSystem.h"
#include "game/flow/SceneUtility.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace game;
using Callbacks = SceneSystem::LoadSceneCallbacks;

class SceneSystemTest : public curlwood::test::GameFixture {
protected:
    // Counts against the number in use at SetUp, so records held before the test don't matter: 2
    // before and 3 now gives 1.
    int RecordsInUse() const { return framework::ReferencePool::Info<Callbacks>().usingCount - usingBefore; }
    void SetUp() override {
        GameFixture::SetUp();
        usingBefore = framework::ReferencePool::Info<Callbacks>().usingCount;
    }
    int usingBefore = 0;
};

// The short name gains a folder and an ending: Game/Game becomes
// Assets/Game/Scenes/Game/Game.scene.json. The callback has not run when LoadScene returns; it
// runs once within the next three frames.
TEST_F(SceneSystemTest, TheGameSceneLoadsOnceAndGivesItsRecordBack) {
    SystemEntry::AddSystem(std::make_shared<SceneSystem>());  // still pending: found all the same
    int done = 0;
    SceneUtility::LoadScene("Game/Game", [&] { ++done; });
    EXPECT_EQ(done, 0);
    StepFrames(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(RecordsInUse(), 0);
    EXPECT_EQ(Framework::Scene()->CurrentScene(), "Assets/Game/Scenes/Game/Game.scene.json");
    // An object from the scene file itself, so its contents were built and not just its name
    // recorded.
    EXPECT_NE(engine->Find("Directional Light"), nullptr);
}

// A failure skips the callback but still has to return the pooled record, and the logged error
// names the full path that was tried.
TEST_F(SceneSystemTest, AFailedSceneCallsNothingBack) {
    SystemEntry::AddSystem(std::make_shared<SceneSystem>());
    engine::LogCapture log;
    int done = 0;
    SceneUtility::LoadScene("Game/NoSuchScene", [&] { ++done; });
    StepFrames(3);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(RecordsInUse(), 0);
    EXPECT_TRUE(log.Contains("Assets/Game/Scenes/Game/NoSuchScene.scene.json", engine::LogLevel::Error));
}

TEST_F(SceneSystemTest, WithoutASceneSystemNothingIsRequested) {
    SceneUtility::LoadScene("Game/Game", [] {});
    EXPECT_FALSE(Framework::Scene()->SceneIsLoading("Assets/Game/Scenes/Game/Game.scene.json"));
}

// A null callback gives back a load that is not pending and leaves the resource queue empty. The
// same path with a callback then delivers the asset, so the path was not the reason.
TEST_F(SceneSystemTest, ResourceUtilityRequestsNothingWithoutACallback) {
    framework::AssetLoad none = ResourceUtility::LoadAsset<framework::TextAsset>(
        "Assets/Game/Shader/ShaderVariants.shadervariants", nullptr);
    EXPECT_FALSE(none.Pending());
    EXPECT_EQ(Framework::Resource()->PendingCount(), 0u);
    std::shared_ptr<framework::TextAsset> got;
    framework::AssetLoad load = ResourceUtility::LoadAsset<framework::TextAsset>(
        "Assets/Game/Shader/ShaderVariants.shadervariants",
        [&](std::shared_ptr<framework::TextAsset> a) { got = a; });
    StepFrames(2);
    ASSERT_TRUE(got);
    // Takes a raw pointer, while got keeps its own share of the asset until the test ends.
    ResourceUtility::UnLoadAsset(got.get());
    ResourceUtility::UnLoadAsset(nullptr);  // ignored
}

}  // namespace

TEST_F(SceneSystemTest, LoadSystemsDroppedWithoutRemovalLeaveNoHandlerBehind) {
    // A registry torn down (shutdown, a test) frees its systems without
    // OnRemove; their handlers must not outlive them in the event pool.
    auto* ev = Framework::Event();
    ASSERT_NE(ev, nullptr);
    // Taken as a baseline because other handlers may already be registered for these events.
    int scene = ev->Count(framework::FrameworkEventID::LoadSceneSuccess);
    int entity = ev->Count(framework::FrameworkEventID::ShowEntitySuccess);
    {
        SceneSystem s;
        EntitySystem e;
        // The handler is there as soon as the constructor returns, without the system being added
        // to SystemEntry.
        EXPECT_EQ(ev->Count(framework::FrameworkEventID::LoadSceneSuccess), scene + 1);
        EXPECT_EQ(ev->Count(framework::FrameworkEventID::ShowEntitySuccess), entity + 1);
    }
    EXPECT_EQ(ev->Count(framework::FrameworkEventID::LoadSceneSuccess), scene);
    EXPECT_EQ(ev->Count(framework::FrameworkEventID::ShowEntitySuccess), entity);
    // A removed system is not unsubscribed a second time on its way out.
    engine::LogCapture log;
    {
        SceneSystem s;
        // Unsubscribes first, so the destructor that follows has nothing left to remove and must
        // not log an error about it.
        s.OnRemove();
    }
    EXPECT_TRUE(log.Errors().empty());
}
