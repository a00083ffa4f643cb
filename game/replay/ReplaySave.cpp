/*
 * Loads and stores the save file a replay starts from, leaving the encoding to GameDataSystem.
 * Reading falls back to a default record when the file is absent, too large or judged damaged,
 * without telling the caller why, whereas writing returns false with an error text. Both calls
 * need the same editor mode for one folder, since it decides whether the bytes are scrambled.
 */
#include "game/replay/ReplaySave.h"

#include "engine/app/FileWrite.h"
#include "game/data/SaveDataSetting.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace game {

namespace fs = std::filesystem;

GameDataSystem::GameData ReplaySave::Read(const fs::path& folder, bool editorMode) {
    GameDataSystem::GameData record;
    const fs::path path = folder / GameDataSystem::kSaveFileName;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return record;
    const uintmax_t size = fs::file_size(path, ec);
    // Checked before loading, because the whole file goes into memory; a size equal to the limit
    // still passes.
    if (ec || size > GameDataSystem::kMaxSaveFileSize) return record;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    // Decoded apart from the result, so values left here by a damaged save are dropped.
    GameDataSystem::GameData read;
    if (GameDataSystem::DecodeSave(std::move(bytes), !editorMode, SaveDataSetting{}.encryptionBytes, read,
                                   why) != GameDataSystem::SaveState::Damaged)
        record = read;
    return record;
}

bool ReplaySave::Write(const fs::path& folder, const GameDataSystem::GameData& record, bool editorMode,
                       std::string& error) {
    std::string bytes = GameDataSystem::Serialize(record);
    if (!editorMode) GameDataSystem::Scramble(bytes, SaveDataSetting{}.encryptionBytes);
    const fs::path path = folder / GameDataSystem::kSaveFileName;
    engine::FileWriteError why;
    if (engine::ReplaceFileAtomically(path.string(), (folder / GameDataSystem::kTemporaryPrefix).string(),
                                      bytes, why))
        return true;
    // Set on failure only; after a success the caller's string is unchanged.
    error = std::string(why.what) + ": " + std::strerror(why.err);
    return false;
}

bool ReplaySave::Same(const GameDataSystem::GameData& a, const GameDataSystem::GameData& b) {
    // Every member the save holds, as it is written.
    return GameDataSystem::Serialize(a) == GameDataSystem::Serialize(b);
}

}  // namespace game
