// Headless worlds for the UI system: one with bare form templates of its own
// (a recording form logic under every form's asset name) so the registry's
// bookkeeping is tested apart from the authored forms, and one on the game's
// own assets for the forms whose looks and timing matter.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "framework/ui/UIFormLogic.h"
#include "game/core/SystemEntry.h"
#include "game/ui/UIConfig.h"
#include "game/ui/UISystem.h"
#include "game/ui/UIUtility.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/GameWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace curlwood::test {

/// Writes down the open data it gets (texts only; anything else as "?").
class RecordingForm : public framework::UIFormLogic {
public:
    int inits = 0;
    std::vector<std::string> opens;
    int closes = 0;
    void OnInit(const framework::UserData&) override { ++inits; }
    void OnOpen(const framework::UserData& d) override {
        if (!d.has_value())
            opens.push_back("");
        else if (auto* s = std::any_cast<std::string>(&d))
            opens.push_back(*s);
        else
            opens.push_back("?");
    }
    void OnClose(bool, const framework::UserData&) override { ++closes; }
};

class BareFormsFixture : public GameFixture {
protected:
    void SetUp() override {
        oldAssetRoot = engine::AssetPath::Root();
        engine::Canvas::SetScreenSize({1080, 1920});
        for (const auto& [type, info] : game::UIConfig::UiAssetInfoDic()) WriteForm(info.assetName);
        options.assetRoot = assets.Root().string();
        GameFixture::SetUp();
        engine::ComponentRegistry::Register<RecordingForm>("RecordingForm");
        game::SystemEntry::AddSystem(std::make_shared<game::UISystem>());
        StepFrames(1);
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::ComponentRegistry::Unregister("RecordingForm");
        engine::AssetPath::SetRoot(oldAssetRoot);
    }
    void WriteForm(const std::string& assetName) {
        assets.Write(
            "Assets/Game/UI/Form/" + assetName + ".prefab.json",
            R"({ "name": ")" + assetName +
                R"(", "components": [ { "component": "Canvas" }, { "component": "RecordingForm" } ] })");
    }
    game::UISystem* System() const {
        return game::SystemEntry::GetSystem<game::UISystem>(game::SystemID::UISystem);
    }

    std::string oldAssetRoot;
    AssetFolder assets;
};

/// The game's own form templates.
class GameFormsFixture : public GameFixture {
protected:
    void SetUp() override {
        engine::Canvas::SetScreenSize({1080, 1920});
        GameFixture::SetUp();
        game::SystemEntry::AddSystem(std::make_shared<game::UISystem>());
        StepFrames(1);
    }
    /// Opens the form and steps until it is open; null when it did not open.
    template <typename T>
    T* Open(int formType) {
        game::UIUtility::OpenForm(formType);
        for (int i = 0; i < 10 && !game::UIUtility::IsFormOpened(formType); ++i) StepFrames(1);
        return game::UIUtility::GetForm<T>(formType);
    }
};

}  // namespace curlwood::test
