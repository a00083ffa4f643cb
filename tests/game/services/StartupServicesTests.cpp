// The services as the program boots them: placed on the framework root from
// the start-up scene's data, cached by Framework, the launch reported once
// the loading form is open; the outbox of a first and a second launch; the
// settings never reach the log.
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"
#include "framework/resource/ResourceComponent.h"
#include "game/core/Framework.h"
#include "game/data/DataFolder.h"
#include "game/flow/StartupScene.h"
#include "game/services/AdvertisementComponent.h"
#include "game/services/AttributionComponent.h"
#include "game/services/ReportEventComponent.h"
#include "sdk/ads/LocalAdNetwork.h"
#include "sdk/attribution/LocalAttributionService.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace game;

class StartupServicesTest : public curlwood::test::EngineFixture {
protected:
    void TearDown() override {
        listener.reset();
        EngineFixture::TearDown();
        engine::Application::ResetForTests();
        DataFolder::Set({});
        engine::AssetPath::SetRoot(savedAssetRoot);  // a launch with its own asset root changes it
    }
    /// One launch of the program, headless, until the game is ready.
    void Launch(const std::string& assetRoot = {}) {
        listener.reset();
        engine.reset();
        engine = std::make_unique<engine::Engine>(engine::EngineConfig{true, curlwood::test::kStep});
        DataFolder::Set(data.Root());
        StartupOptions options;
        options.configureProcedures = ConfigureGameProcedures;
        options.services = true;
        options.assetRoot = assetRoot;
        BuildStartupScene(options);
        Framework::CacheComponents();
        listener = std::make_unique<curlwood::test::RecordingListener>();
        for (int i = 0; i < 600 && listener->Count("OnGameReady") < 1; ++i) StepFrames(1);
    }
    std::vector<std::string> OutboxEvents() const {
        std::ifstream in(data.Root() / sdk::LocalAttributionService::kOutboxFileName);
        std::vector<std::string> names;
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.contains("name")) names.push_back(j["name"]);
        }
        return names;
    }

    const std::string savedAssetRoot = engine::AssetPath::Root();
    curlwood::test::AssetFolder data;
    std::unique_ptr<curlwood::test::RecordingListener> listener;
};

TEST_F(StartupServicesTest, TheComponentsComeWithTheirSettingsAndFrameworkFindsThem) {
    engine::LogCapture log;
    Launch();
    ASSERT_EQ(listener->Count("OnGameReady"), 1);
    ASSERT_NE(Framework::Attribution(), nullptr);
    ASSERT_NE(Framework::ReportEvent(), nullptr);
    ASSERT_NE(Framework::Advertisement(), nullptr);
    AdvertisementComponent* ads = Framework::Advertisement();
    EXPECT_FALSE(ads->key.empty());
    EXPECT_FALSE(ads->interstitialKey.empty());
    EXPECT_FALSE(ads->rewardAdKey.empty());
    EXPECT_FALSE(Framework::Attribution()->devKey.empty());
    EXPECT_EQ(Framework::Attribution()->androidPackageName(), "com.kolv.curlwood");
    EXPECT_EQ(Framework::ReportEvent()->GameRunCount(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // The keys are settings, never in the log.
    for (const std::string& secret :
         {ads->key, ads->interstitialKey, ads->rewardAdKey, ads->bannerKey, Framework::Attribution()->devKey})
        for (const auto& r : log.Records()) EXPECT_EQ(r.message.find(secret), std::string::npos) << r.message;
    // Loading has started: the network answers a rewarded readiness a few seconds on.
    StepSeconds(4);
    EXPECT_TRUE(ads->CanShowRewardAd());
}

TEST_F(StartupServicesTest, TheOutboxOfAFirstLaunchHoldsSignInAndLoginASecondAddsOnlyLogin) {
    Launch();
    EXPECT_EQ(OutboxEvents(), (std::vector<std::string>{"SignIn", "Login"}));
    Launch();
    EXPECT_EQ(OutboxEvents(), (std::vector<std::string>{"SignIn", "Login", "Login"}));
    engine.reset();  // the application ends: the counters are saved
    std::ifstream in(data.Root() / sdk::LocalAttributionService::kOutboxFileName);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str().find("placeholder"), std::string::npos) << "no key reaches the outbox";
}

TEST_F(StartupServicesTest, WithoutTheStartupDataTheServicesStillRunUnconfigured) {
    // An asset root with the game's content but no services file.
    curlwood::test::AssetFolder assets;
    std::filesystem::copy(CURLWOOD_SOURCE_DIR "/assets", assets.Root(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(assets.Root() / "Game/Scenes/Startup.scene.json");
    engine::LogCapture log;
    Launch(assets.Root().string());
    EXPECT_TRUE(log.Contains("cannot place the game's services", engine::LogLevel::Error));
    ASSERT_NE(Framework::Advertisement(), nullptr);
    ASSERT_NE(Framework::ReportEvent(), nullptr);
    EXPECT_EQ(OutboxEvents().size(), 0u) << "no developer key: attribution does not start";
    EXPECT_TRUE(log.Contains("no SDK key", engine::LogLevel::Error));
    // Still playable: an interstitial ends through the watchdog.
    int closed = 0;
    Framework::Advertisement()->TryShowInterstitial([&] { ++closed; });
    StepSeconds(3);
    EXPECT_EQ(closed, 1);
}

}  // namespace
