// What the whole-frame benchmarks share: a throw-away save folder, the
// program's start-up scene with its services at a late level, every segment
// template made once (as in a long run that has met them all), and the run
// started with an invincible shovel, so walls and blocks never end a
// measured stretch.
#pragma once

#include "engine/core/Engine.h"

#include <filesystem>
#include <memory>

namespace game {
class ShovelEntity;
}

namespace curlwood::bench {

/// A temporary folder removed with everything in it at destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// One game at the distance table's last row (520 units of paring: the end
/// segment does not come within a benchmark's frames), stepped at 60 Hz.
class LevelBench {
public:
    static constexpr int kLevel = 30;
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr double kBudgetMicroseconds = 8333;

    /// Builds the game in a temporary data folder; Start() runs it.
    LevelBench();
    /// Tears the game down and gives the data folder back.
    ~LevelBench();
    LevelBench(const LevelBench&) = delete;
    LevelBench& operator=(const LevelBench&) = delete;

    /// Steps until the run has started and makes the shovel invincible for
    /// good; false (with `error` set) when the game never got there.
    bool Start(const char*& error);
    engine::Engine& Engine() { return *engine_; }
    game::ShovelEntity* Shovel() const { return shovel_; }
    /// The finger, as the touch area reports it.
    static void Press(bool down);

private:
    TempFolder data_;
    std::unique_ptr<engine::Engine> engine_;
    game::ShovelEntity* shovel_ = nullptr;
};

}  // namespace curlwood::bench
