// A headless world for the game rules: the test procedure's shovel and
// camera, the setting and saved-game systems (the save in a temporary
// folder), the score text templates, the mask form, and the service
// components talking to a scripted ad service and a recording attribution
// service. Leaves the data folder, the focus and the vibration count as it
// found them.
#pragma once

#include "engine/app/Application.h"
#include "engine/platform/Device.h"
#include "framework/core/BaseComponent.h"
#include "framework/event/EventComponent.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemEntry.h"
#include "game/data/DataFolder.h"
#include "game/data/GameDataSystem.h"
#include "game/data/SettingLoadSystem.h"
#include "game/services/AdvertisementComponent.h"
#include "game/services/ReportEventComponent.h"
#include "game/ui/FormType.h"
#include "game/ui/UIUtility.h"
#include "tests/game/services/ServicesTestSupport.h"
#include "tests/support/TestSceneWorld.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace curlwood::test {

struct RulesSetting {
    int ticksPerSecond = 10;
    int ticksPerMultiplierStep = 5;
    float vibrationInterval = 0.5f;
};

class RulesFixture : public TestSceneFixture {
protected:
    void SetUp() override {
        game::DataFolder::Set(dataFolder.Root());
        WriteRulesSetting(setting);
        WriteSegmentNames(R"(["WoodStick_4"])", "[]", R"(["End"])");
        for (const char* name : {"ScoreMultipleTextEntity", "BreakScoreTextEntity"}) {
            std::string path = std::string("Assets/Game/Entity/") + name + ".prefab.json";
            std::ifstream in(std::filesystem::path(CURLWOOD_SOURCE_DIR) / "assets" / path.substr(7));
            std::stringstream text;
            text << in.rdbuf();
            assets.Write(path, text.str());
        }
        // The game's own forms: the rules open and drive them.
        std::filesystem::create_directories(assets.Root() / "Game/UI");
        std::filesystem::copy(
            std::filesystem::path(CURLWOOD_SOURCE_DIR) / "assets/Game/UI", assets.Root() / "Game/UI",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        TestSceneFixture::SetUp();
        engine::Device::ResetVibrationCount();

        auto settings = std::make_shared<game::SettingLoadSystem>();
        game::SystemEntry::AddSystem(settings);
        settings->LoadSettings([this] { settingsLoaded = true; });
        data = std::make_shared<game::GameDataSystem>(dataFolder.Root());
        game::SystemEntry::AddSystem(data);

        ads = Place<game::AdvertisementComponent>();
        ads->key = "test-sdk-key";
        ads->interstitialKey = "inter-unit";
        ads->rewardAdKey = "reward-unit";
        Place<game::ReportEventComponent>();
        ASSERT_TRUE(StepUntilShovel());
        // As on a device: the advertisements really show (editor mode passes them at once).
        game::Framework::Base()->SetEditorResourceMode(false);
        // The touch block of the advertisements lives on the mask form.
        game::UIUtility::OpenForm(game::FormType::MaskForm);
        for (int i = 0; i < 60 && !game::UIUtility::IsFormOpened(game::FormType::MaskForm); ++i)
            StepFrames(1);
        ASSERT_TRUE(game::UIUtility::IsFormOpened(game::FormType::MaskForm));
        for (int i = 0; i < 60 && !settingsLoaded; ++i) StepFrames(1);
        ASSERT_TRUE(settingsLoaded);
        listener = std::make_unique<RecordingListener>();
    }
    void TearDown() override {
        listener.reset();
        TestSceneFixture::TearDown();
        engine::Application::ResetForTests();
        engine::Device::ResetVibrationCount();
        game::DataFolder::Set({});
    }

    void WriteRulesSetting(const RulesSetting& s) {
        assets.Write(
            "Assets/Game/Setting/GameSetting.asset",
            fmt::format(
                R"({{ "scoreIncreaseTimePerSeconds": {}, "scoreMultipleIncreasePerScoreIncreaseCount": {},
                                     "vibrationInterval": {} }})",
                s.ticksPerSecond, s.ticksPerMultiplierStep, s.vibrationInterval));
    }
    template <typename T>
    T* Place() {
        // On the framework root in the game: it outlives the game scene's load.
        engine::GameObject* go = engine::GameObject::Create("GameServices");
        engine::GameObject::DontDestroyOnLoad(go);
        auto* c = go->AddComponent<T>();
        game::Framework::CacheComponents();
        return c;
    }
    /// Fires `e` and steps one frame, so it has been heard.
    void Fire(framework::GameEventArgs* e) {
        game::Framework::Event()->Fire(nullptr, e);
        StepFrames(1);
    }
    /// Steps whole frames until `seconds` more of game time have passed.
    void StepFor(double seconds) {
        double end = Now() + seconds;
        while (Now() + 1e-9 < end) StepFrames(1);
    }
    double Now() const { return engine->TimeSinceStart(); }
    void SetLevel(int level) { data->Data().level = level; }
    /// The value of `key` in a reported event's values ("" when absent).
    static std::string ValueOf(const sdk::EventValues& values, const std::string& key) {
        for (const auto& [k, v] : values)
            if (k == key) return v;
        return {};
    }

    RulesSetting setting;
    AssetFolder dataFolder;
    std::shared_ptr<game::GameDataSystem> data;
    game::AdvertisementComponent* ads = nullptr;
    ScriptedAdMediation adService;
    RecordingAttribution attribution;
    std::unique_ptr<RecordingListener> listener;
    bool settingsLoaded = false;
};

}  // namespace curlwood::test
