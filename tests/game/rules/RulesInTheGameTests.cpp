// The rules inside the real game procedure: a restart after a break reloads
// the same level and saves nothing; the next level after level 3 waits for
// the interstitial to close before it loads.
#include "framework/core/BaseComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "game/core/CommonUtility.h"
#include "game/flow/ProcedureGame.h"
#include "game/rules/LevelPassedSystem.h"
#include "game/rules/ReviveSystem.h"
#include "game/rules/ScoreSystem.h"
#include "game/shovel/ShovelBroken.h"
#include "tests/game/rules/RulesTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace game;
using curlwood::test::AssetFolder;

// Runs the program's own start-up scene and procedures, with only the advertisement and
// attribution services scripted. Loads are counted by OnGameReady: the first belongs to Boot, the
// second to the reload under test.
class RulesInTheGame : public curlwood::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The asset root is static state, so it is kept here and put back in TearDown; otherwise
        // later tests would look in this test's folder.
        oldAssetRoot = engine::AssetPath::Root();
        curlwood::test::WriteGameAssetsWithBareLevel(assets);
    }
    void TearDown() override {
        // Goes first, while the engine it listens to is still up.
        listener.reset();
        EngineFixture::TearDown();
        engine::Application::ResetForTests();
        DataFolder::Set({});
        engine::AssetPath::SetRoot(oldAssetRoot);
    }
    /// The program's start-up with a save at `level`, the service components
    /// talking to the scripted services; steps until the game is ready.
    void Boot(int level) {
        DataFolder::Set(dataFolder.Root());
        // The stream is a temporary that closes at the end of this statement, so the save is
        // complete on disk before the start-up scene is built.
        std::ofstream(dataFolder.Root() / GameDataSystem::kSaveFileName)
            << GameDataSystem::Serialize(GameDataSystem::GameData{level, 0, 0, true});
        StartupOptions options;
        options.editorResourceMode = true;  // the save is plain text
        options.assetRoot = assets.Root().string();
        options.configureProcedures = ConfigureGameProcedures;
        BuildStartupScene(options);
        engine::GameObject* services = engine::GameObject::Create("GameServices");
        // Both tests load the game scene a second time, and the services have to outlive that.
        engine::GameObject::DontDestroyOnLoad(services);
        ads = services->AddComponent<AdvertisementComponent>();
        ads->interstitialKey = "inter-unit";
        ads->rewardAdKey = "reward-unit";
        services->AddComponent<ReportEventComponent>();
        Framework::CacheComponents();
        // Created before any frame is stepped, so the first OnGameReady is counted too.
        listener = std::make_unique<curlwood::test::RecordingListener>();
        ASSERT_TRUE(StepUntilReady(1));
    }
    // n is the total since Boot, not a number of further loads. It gives up after 900 frames, and
    // the two extra frames let a surplus ready event break the equality.
    bool StepUntilReady(int n) {
        for (int i = 0; i < 900 && listener->Count("OnGameReady") < n; ++i) StepFrames(1);
        StepFrames(2);
        return listener->Count("OnGameReady") == n;
    }
    void StartRun() {
        Framework::Event()->Fire(nullptr, OnPlayerTouchDownEventArgs::Create());
        StepFrames(3);
        ASSERT_TRUE(CommonUtility::IsGameStarted());
    }
    // Reads the raw bytes for an exact comparison; a missing file gives an empty string.
    std::string SaveOnDisk() const {
        std::ifstream in(dataFolder.Root() / GameDataSystem::kSaveFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void StepFor(double seconds) {
        double end = engine->TimeSinceStart() + seconds;
        while (engine->TimeSinceStart() + 1e-9 < end) StepFrames(1);
    }

    AssetFolder assets;
    AssetFolder dataFolder;
    std::string oldAssetRoot;
    curlwood::test::ScriptedAdMediation adService;
    curlwood::test::RecordingAttribution attribution;
    AdvertisementComponent* ads = nullptr;
    std::unique_ptr<curlwood::test::RecordingListener> listener;
};

TEST_F(RulesInTheGame, ARestartAfterABreakReloadsTheSameLevelAndSavesNothing) {
    Boot(3);
    StartRun();
    SystemEntry::GetSystem<ScoreSystem>(SystemID::ScoreSystem)->IncreaseScore(120);
    // Taken after the score has risen, so an unchanged file later proves the 120 points were not
    // written either.
    const std::string saved = SaveOnDisk();
    CommonUtility::GetCurrentShovelEntity()->AddComponent<ShovelBroken>();
    for (int i = 0; i < 300 && !UIUtility::IsFormOpened(FormType::RetryForm); ++i) StepFrames(1);
    ASSERT_TRUE(UIUtility::IsFormOpened(FormType::RetryForm));

    SystemEntry::GetSystem<ReviveSystem>(SystemID::ReviveSystem)->Restart();
    ASSERT_TRUE(StepUntilReady(2));
    EXPECT_EQ(CommonUtility::CurrentLevel(), 3);
    EXPECT_EQ(SaveOnDisk(), saved);
    EXPECT_FALSE(SystemEntry::ContainSystem(SystemID::ReviveSystem));
    EXPECT_FALSE(UIUtility::IsFormOpened(FormType::RetryForm));
    // Level 3 runs again at once, with a new score from 0 and a whole shovel.
    StepFrames(2);
    // No touch is fired after the reload, unlike in StartRun.
    ASSERT_TRUE(CommonUtility::IsGameStarted());
    auto* score = SystemEntry::GetSystem<ScoreSystem>(SystemID::ScoreSystem);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->TotalScore(), 0);
    EXPECT_FALSE(CommonUtility::GetCurrentShovelEntity()->ContainComponent(EntityComponentID::ShovelBroken));
    // The listener spans both runs, so 1 means that the reloaded run brought no second break.
    EXPECT_EQ(listener->Count("OnShovelBroken"), 1);
}

TEST_F(RulesInTheGame, AfterLevelThreeTheNextLevelWaitsForTheInterstitialToClose) {
    Boot(3);
    StartRun();
    // Switched only after Boot, which needs editor mode to read the plain-text save.
    Framework::Base()->SetEditorResourceMode(false);  // advertisements really show
    Framework::Event()->Fire(nullptr, OnShovelReachLevelEndPointEventArgs::Create());
    StepFrames(3);
    auto* passed = SystemEntry::GetSystem<LevelPassedSystem>(SystemID::LevelPassSystem);
    ASSERT_NE(passed, nullptr);
    // The saved level is already 4 while level 3 is still on screen. The interstitial goes by the
    // level just passed: 3 is odd and at least 3, whereas 4 would show none.
    EXPECT_EQ(CommonUtility::CurrentLevel(), 4);
    passed->StartNextLevel();
    StepFor(0.3);
    ASSERT_EQ(adService.Count("ShowInterstitial"), 1);
    StepFor(1.5);  // the advertisement is up; nothing loads behind it
    // Still only Boot's load.
    EXPECT_EQ(listener->Count("OnGameReady"), 1);
    EXPECT_NE(CommonUtility::GetCurrentShovelEntity(), nullptr);

    adService.Notifications().interstitialHidden.Invoke("inter-unit");
    ASSERT_TRUE(StepUntilReady(2));
    EXPECT_EQ(CommonUtility::CurrentLevel(), 4);
    std::vector<std::string> names = attribution.Names();
    // Gives the index of the first event with that name, or names.size() when there is none.
    auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("Victory"), at("WebAdShow"));
    EXPECT_LT(at("WebAdShow"), at("WebAdClose"));
    // Proves that WebAdClose was reported. With the two strict comparisons above it covers the
    // others as well: a missing Victory would sit at names.size(), which is below no index.
    EXPECT_LT(at("WebAdClose"), static_cast<long>(names.size()));
}

}  // namespace
