// The saved game a replay starts from: read from the data folder when a run
// is recorded (as the game itself reads it), and written into the folder a
// replay plays in, so the replayed run starts from the same level, coins,
// best score and switches.
#pragma once

#include "game/data/GameDataSystem.h"

#include <filesystem>
#include <string>

namespace game {

class ReplaySave {
public:
    /// The record the game would start from in `folder` (a new record when
    /// there is no save or it is damaged); `editorMode`: the file is plain text.
    static GameDataSystem::GameData Read(const std::filesystem::path& folder, bool editorMode);
    /// Writes `record` as the save of `folder`, as the game writes it.
    static bool Write(const std::filesystem::path& folder, const GameDataSystem::GameData& record,
                      bool editorMode, std::string& error);
    static bool Same(const GameDataSystem::GameData& a, const GameDataSystem::GameData& b);
};

}  // namespace game
