// The game procedure booted from the program's own start-up scene on a copy
// of the shipped assets with bare test segments, and a saved game of a
// chosen level; stepped until OnGameReady.
#pragma once

#include "framework/procedure/ProcedureComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/data/DataFolder.h"
#include "game/data/GameDataSystem.h"
#include "game/flow/ProcedureGame.h"
#include "game/flow/StartupScene.h"
#include "game/shovel/ShovelEntity.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestSceneWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace curlwood::test {

using namespace game;

class ProcedureGameTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        oldAssetRoot = engine::AssetPath::Root();
        WriteGameAssetsWithBareLevel(assets);
    }
    void TearDown() override {
        listener.reset();
        EngineFixture::TearDown();
        DataFolder::Set({});
        engine::AssetPath::SetRoot(oldAssetRoot);
    }
    /// Boots the program's start-up scene with a saved game at `level` (0: no save file).
    void Boot(int level, bool editorMode = true, int playLevel = 0) {
        DataFolder::Set(dataFolder.Root());
        if (level > 0)
            std::ofstream(dataFolder.Root() / "save.config")
                << GameDataSystem::Serialize(GameDataSystem::GameData{level, 0, 0, true});
        StartupOptions options;
        options.editorResourceMode = editorMode;  // the save is read as plain text
        options.assetRoot = assets.Root().string();
        options.services = withServices;
        options.ads.autoClose = true;  // nobody to press an advertisement's close button
        options.configureProcedures =
            playLevel > 0 ? GameProceduresAtLevel(playLevel) : ConfigureGameProcedures;
        BuildStartupScene(options);
        Framework::CacheComponents();
        listener = std::make_unique<RecordingListener>();
    }
    /// Steps until `n` OnGameReady events have been heard (or gives up).
    bool StepUntilReady(int n) {
        for (int i = 0; i < 600 && listener->Count("OnGameReady") < n; ++i) StepFrames(1);
        StepFrames(2);  // the last step's attachments settle
        return listener->Count("OnGameReady") == n;
    }
    ProcedureGame* Game() const {
        return dynamic_cast<ProcedureGame*>(Framework::Procedure()->CurrentProcedure());
    }
    void Touch() {
        Framework::Event()->Fire(nullptr, OnPlayerTouchDownEventArgs::Create());
        StepFrames(2);
    }
    bool ShovelMoving() const {
        ShovelEntity* s = CommonUtility::GetCurrentShovelEntity();
        return s && s->ContainComponent(EntityComponentID::ShovelMovement);
    }

    /// Boot with the ad and attribution services, which keep files in the data folder.
    bool withServices = false;
    AssetFolder dataFolder;
    AssetFolder assets;
    std::string oldAssetRoot;
    std::unique_ptr<RecordingListener> listener;
};

}  // namespace curlwood::test
