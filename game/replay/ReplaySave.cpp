/*
 * Loads, stores and compares one saved record through GameDataSystem's own encoding. Nothing is
 * kept between calls, so a folder written with one editorMode must be read back with the same
 * value.
 */
#include "game/replay/ReplaySave.h"

#include "engine/app/FileWrite.h"
#include "engine/core/AssetPath.h"
#include "game/data/SaveDataSetting.h"

#include <cstring>
#include <system_error>

namespace game {

namespace fs = std::filesystem;

GameDataSystem::GameData ReplaySave::Read(const fs::path& folder, bool editorMode) {
    GameDataSystem::GameData record;
    const fs::path path = folder / GameDataSystem::kSaveFileName;
    // The save reader's way: never a wait on a pipe put in its place.
    std::string bytes, why;
    if (!engine::AssetPath::ReadFile(path.string(), GameDataSystem::kMaxSaveFileSize, bytes, &why)) return record;
    // Decoding fills a second record, so whatever a damaged file leaves in it is dropped and the
    // caller gets the default one. The reason in `why` is not passed on.
    GameDataSystem::GameData read;
    if (GameDataSystem::DecodeSave(std::move(bytes), !editorMode, SaveDataSetting{}.encryptionBytes, read,
                                   why) != GameDataSystem::SaveState::Damaged)
        record = read;
    return record;
}

bool ReplaySave::Write(const fs::path& folder, const GameDataSystem::GameData& record, bool editorMode,
                       std::string& error) {
    std::string bytes = GameDataSystem::Serialize(record);
    // Scrambles the serialized bytes in place, the counterpart of the !editorMode flag that Read
    // hands to DecodeSave.
    if (!editorMode) GameDataSystem::Scramble(bytes, SaveDataSetting{}.encryptionBytes);
    const fs::path path = folder / GameDataSystem::kSaveFileName;
    engine::FileWriteError why;
    // The temporary path starts in the same folder as the save, so the replacement does not cross
    // file systems. `error` is set only on failure.
    if (engine::ReplaceFileAtomically(path.string(), (folder / GameDataSystem::kTemporaryPrefix).string(),
                                      bytes, why))
        return true;
    error = std::string(why.what) + ": " + std::strerror(why.err);
    return false;
}

bool ReplaySave::Same(const GameDataSystem::GameData& a, const GameDataSystem::GameData& b) {
    // Every member the save holds, as it is written.
    return GameDataSystem::Serialize(a) == GameDataSystem::Serialize(b);
}

}  // namespace game
