// Fixtures for the services tests: a scripted ad-mediation service whose
// notifications the test sends by hand, a recording attribution service,
// and a headless world with the UI's mask form open (the touch block lives
// there) and the game's service components placed by the test.
#pragma once

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "game/core/Framework.h"
#include "game/core/SystemEntry.h"
#include "game/data/DataFolder.h"
#include "game/ui/FormType.h"
#include "game/ui/UISystem.h"
#include "game/ui/UIUtility.h"
#include "sdk/ads/AdMediation.h"
#include "sdk/attribution/Attribution.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/GameWorld.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace curlwood::test {

/// Records every call with the game time it came at; sends nothing by itself.
class ScriptedAdMediation : public sdk::AdMediation {
public:
    struct Call {
        std::string what;
        std::string unit;
        double time;
    };
    ScriptedAdMediation() { MakeCurrent(); }

    void SetSdkKey(const std::string& k) override {
        key = k;
        Record("SetSdkKey", "");
    }
    void Initialise() override { Record("Initialise", ""); }
    void LoadInterstitial(const std::string& u) override { Record("LoadInterstitial", u); }
    void ShowInterstitial(const std::string& u) override { Record("ShowInterstitial", u); }
    void LoadRewarded(const std::string& u) override { Record("LoadRewarded", u); }
    bool IsRewardedReady(const std::string&) const override { return rewardedReady; }
    void ShowRewarded(const std::string& u) override { Record("ShowRewarded", u); }

    int Count(const std::string& what) const {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
    }
    std::vector<double> Times(const std::string& what) const {
        std::vector<double> t;
        for (const Call& c : calls)
            if (c.what == what) t.push_back(c.time);
        return t;
    }

    std::vector<Call> calls;
    std::string key;
    bool rewardedReady = true;

private:
    void Record(const char* what, const std::string& unit) {
        double now = engine::Engine::Instance() ? engine::Engine::Instance()->TimeSinceStart() : 0;
        calls.push_back({what, unit, now});
    }
};

/// Keeps every event sent, with its values.
class RecordingAttribution : public sdk::Attribution {
public:
    struct Sent {
        std::string name;
        sdk::EventValues values;
    };
    RecordingAttribution() { MakeCurrent(); }
    void SetDeveloperKey(const std::string&) override {}
    void RequestConversionData() override {}
    void TrackLaunch() override {}
    void SetApplicationId(const std::string&) override {}
    void Initialise(const std::string&, const std::string&) override {}
    void SendEvent(const std::string& name, const sdk::EventValues& values) override {
        sent.push_back({name, values});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const Sent& s : sent) n.push_back(s.name);
        return n;
    }
    std::vector<Sent> sent;
};

/// A headless world with the start-up scene, a temporary data folder and the
/// mask form open. Leaves the focus, the data folder and the services as it found them.
class ServicesFixture : public GameFixture {
protected:
    void SetUp() override {
        game::DataFolder::Set(dataFolder.Root());
        GameFixture::SetUp();
        game::SystemEntry::AddSystem(std::make_shared<game::UISystem>());
        StepFrames(1);
        game::UIUtility::OpenForm(game::FormType::MaskForm);
        StepFrames(2);
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::Application::ResetForTests();
        game::DataFolder::Set({});
    }
    /// Puts `T` on a new object and lets Framework find it.
    template <typename T>
    T* Place() {
        auto* c = engine::GameObject::Create("GameServices")->AddComponent<T>();
        game::Framework::CacheComponents();
        return c;
    }
    /// Steps whole frames of the current fixed step until `seconds` more have passed.
    void StepFor(double seconds) {
        double end = Now() + seconds;
        while (Now() + 1e-9 < end) StepFrames(1);
    }
    bool Blocked() const { return game::UIUtility::IsUIBlockEnabled(); }
    double Now() const { return engine->TimeSinceStart(); }

    AssetFolder dataFolder;
};

}  // namespace curlwood::test
