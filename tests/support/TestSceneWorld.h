// Bare level content for tests, and a headless world entered through the
// test procedure, reading a throw-away asset root that the fixture fills
// with small templates of its own: the game scene, a shovel that stands
// still unless a test moves it, a camera, the two test segments, a bare
// control form, and whatever segments, terrain and settings a test writes.
// So level tests do not depend on the game's authored content.
#pragma once

#include "engine/core/Transform.h"
#include "engine/core/AssetPath.h"
#include "game/core/CommonUtility.h"
#include "game/flow/StartupScene.h"
#include "game/shovel/ShovelEntity.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/GameWorld.h"

#include <string>

namespace curlwood::test {

/// "LevelSegment/<name>": a segment of `length` with nothing on it.
inline void WriteSegment(const AssetFolder& assets, const std::string& name, float length) {
    assets.Write("Assets/Game/Entity/LevelSegment/" + name + ".prefab.json",
                 R"({ "name": ")" + name + R"(", "components": [ { "component": "LevelSegment",
                      "segmentEndTrans": { "ref": "End" } } ],
                      "children": [ { "name": "End", "position": [0, 0, )" +
                     std::to_string(length) + "] } ] }");
}

inline void WriteTerrain(const AssetFolder& assets, float length) {
    assets.Write("Assets/Game/Entity/Terrain.prefab.json",
                 R"({ "name": "Terrain", "components": [ { "component": "TerrainEntity", "terrainLength": )" +
                     std::to_string(length) + " } ] }");
}

/// The game's own assets with the level's content swapped for bare segments
/// (a wood stick, one normal, one special and one end segment) and terrain,
/// so procedure tests do not hang on what the level's designers change.
inline void WriteGameAssetsWithBareLevel(const AssetFolder& assets) {
    assets.CopyFrom(std::filesystem::path(CURLWOOD_SOURCE_DIR) / "assets");
    WriteSegment(assets, "WoodStick", 40);
    WriteSegment(assets, "Bare_Normal", 30);
    WriteSegment(assets, "Bare_Special", 20);
    WriteSegment(assets, "Bare_End", 30);
    WriteTerrain(assets, 60);
    assets.Write("Assets/Game/Setting/LevelSegmentNames.asset",
                 R"({ "normalSegmentNameList": ["Bare_Normal"], "specialSegmentNameList": ["Bare_Special"],
                      "endSegmentNameList": ["Bare_End"] })");
}

class TestSceneFixture : public GameFixture {
protected:
    void SetUp() override {
        oldAssetRoot = engine::AssetPath::Root();
        assets.Write("Assets/Game/Scenes/Game/Game.scene.json", "[]");
        assets.Write(
            "Assets/Game/Entity/ShovelLogic.prefab.json",
            R"({ "name": "ShovelLogic", "layer": "Shovel", "components": [ { "component": "ShovelEntity",
                          "shovelSetting": { "asset": "Assets/Game/Setting/Shovel.asset" } } ] })");
        WriteShovelSetting(0);
        assets.Write("Assets/Game/Entity/CameraEntity.prefab.json",
                     R"({ "name": "CameraEntity", "components": [ { "component": "CameraEntity",
                          "cameraSetting": { "asset": "Assets/Game/Setting/Camera.asset" },
                          "camera": { "ref": "Main Camera" } } ],
                          "children": [ { "name": "Main Camera",
                                          "components": [ { "component": "Camera" } ] } ] })");
        WriteCameraSetting("[0, 6, -8]", 5, 1);
        WriteSegment("WoodStick_4", 40);
        WriteSegment("End", 25);
        // The touch area the test procedure waits for, bare: touches come from the tests.
        assets.Write("Assets/Game/UI/Form/ControlForm.prefab.json",
                     R"({ "name": "ControlForm", "components": [ { "component": "Canvas" },
                                                                 { "component": "UIFormLogic" } ] })");
        options.assetRoot = assets.Root().string();
        options.editorResourceMode = true;
        options.configureProcedures = game::ConfigureTestProcedures;
        GameFixture::SetUp();
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::AssetPath::SetRoot(oldAssetRoot);
    }

    void WriteSegment(const std::string& name, float length) {
        curlwood::test::WriteSegment(assets, name, length);
    }
    void WriteTerrain(float length) { curlwood::test::WriteTerrain(assets, length); }
    /// Files the setting system reads (all fields of GameSetting named here).
    void WriteGameSetting(float firstSegmentPositionZ, float show, float hide, int minRun, int maxRun) {
        assets.Write("Assets/Game/Setting/GameSetting.asset",
                     "{ \"firstSegmentPositionZ\": " + std::to_string(firstSegmentPositionZ) +
                         ", \"segmentShowDistance\": " + std::to_string(show) +
                         ", \"segmentHideDistance\": " + std::to_string(hide) +
                         ", \"normalSegmentMinSequence\": " + std::to_string(minRun) +
                         ", \"normalSegmentMaxSequence\": " + std::to_string(maxRun) + " }");
    }
    /// JSON arrays of names, e.g. R"(["A", "B"])".
    void WriteSegmentNames(const std::string& normal, const std::string& special, const std::string& end) {
        assets.Write("Assets/Game/Setting/LevelSegmentNames.asset",
                     "{ \"normalSegmentNameList\": " + normal + ", \"specialSegmentNameList\": " + special +
                         ", \"endSegmentNameList\": " + end + " }");
    }
    void WriteShovelSetting(float moveSpeed) {
        assets.Write("Assets/Game/Setting/Shovel.asset",
                     "{ \"moveSpeed\": " + std::to_string(moveSpeed) + " }");
    }
    void WriteCameraSetting(const std::string& offset, float pullAwayDistance, float pullAwayDuration) {
        assets.Write("Assets/Game/Setting/Camera.asset",
                     "{ \"cameraToFocusOffset\": " + offset +
                         ", \"cameraPullAwayDistanceWhenEnd\": " + std::to_string(pullAwayDistance) +
                         ", \"cameraPullAwayDurationWhenEnd\": " + std::to_string(pullAwayDuration) + " }");
    }

    /// Steps until the test procedure has its shovel (and a few frames more,
    /// so attachments settle); false if it never comes.
    bool StepUntilShovel() {
        for (int i = 0; i < 120 && !game::CommonUtility::GetCurrentShovelEntity(); ++i) StepFrames(1);
        StepFrames(3);
        return game::CommonUtility::GetCurrentShovelEntity() != nullptr;
    }
    game::ShovelEntity* Shovel() const { return game::CommonUtility::GetCurrentShovelEntity(); }
    void SetShovelZ(float z) { Shovel()->CachedTransform()->SetPosition({0, 0, z}); }

    AssetFolder assets;

private:
    std::string oldAssetRoot;
};

}  // namespace curlwood::test
