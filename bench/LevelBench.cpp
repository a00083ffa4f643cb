#include "bench/LevelBench.h"

#include "engine/physics/PhysicsWorld.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/data/DataFolder.h"
#include "game/data/LevelSegmentNames.h"
#include "game/data/SettingUtility.h"
#include "game/data/ShovelSetting.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"
#include "game/flow/StartupScene.h"
#include "game/level/LevelStreaming.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelInvincible.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace curlwood::bench {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "curlwood-bench-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

namespace {

/// More instances of one segment than can be in sight at once (120 ahead,
/// 40 behind, the shortest segment about 24 long).
constexpr int kInstancesPerSegment = 8;

}  // namespace

LevelBench::LevelBench() {
    game::DataFolder::Set(data_.Path());
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{true, kFrameSeconds});
    if (!engine_->GetModule<engine::PhysicsWorld>()) engine_->AddModule<engine::PhysicsWorld>();
    game::StartupOptions startup;
    startup.services = true;
    startup.ads.autoClose = true;
    startup.assetRoot = std::string(CURLWOOD_SOURCE_DIR) + "/assets";
    startup.configureProcedures = game::GameProceduresAtLevel(kLevel);
    game::BuildStartupScene(startup);
}

LevelBench::~LevelBench() {
    engine_.reset();
    game::DataFolder::Set({});
}

void LevelBench::Press(bool down) {
    auto* ev = game::Framework::Event();
    if (!ev) return;
    if (down)
        ev->Fire(nullptr, game::OnPlayerTouchDownEventArgs::Create());
    else
        ev->Fire(nullptr, game::OnPlayerTouchUpEventArgs::Create());
}

bool LevelBench::Start(const char*& error) {
    engine::Engine& engine = *engine_;
    for (int i = 0; i < 1200 && !shovel_; ++i) {
        engine.Step();
        shovel_ = game::CommonUtility::GetCurrentShovelEntity();
    }
    // Every segment and terrain piece met once, so what streams in later reuses them.
    game::LevelStreaming::PrewarmPieces(kInstancesPerSegment, [&engine] { engine.Step(); });
    for (int i = 0; i < 1200 && !game::CommonUtility::IsGameStarted(); ++i) {
        // Touches before the game is ready are ignored; keep touching until the run starts.
        Press(true);
        Press(false);
        engine.Step();
    }
    shovel_ = game::CommonUtility::GetCurrentShovelEntity();
    if (!shovel_ || !game::CommonUtility::IsGameStarted()) {
        error = "the game did not start";
        return false;
    }
    // Invincible with no time limit (a count-down of 0 never runs out) and
    // no blinking.
    auto forever = std::make_shared<game::ShovelSetting>(*shovel_->ShovelSetting());
    forever->invincibleTime = 0;
    forever->invincibleFlickerInterval = 1e9f;
    shovel_->AddComponent<game::ShovelInvincible>(forever);
    return true;
}

}  // namespace curlwood::bench
