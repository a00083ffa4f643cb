#include "game/data/GameDataSystem.h"

#include "engine/app/FileWrite.h"
#include "engine/core/Log.h"
#include "engine/core/AssetPath.h"
#include "framework/core/BaseComponent.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/data/DataFolder.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <climits>
#include <cstring>

namespace game {

namespace fs = std::filesystem;

namespace {


// Reads one integer member; false when it is there but not a sound value.
bool ReadInt(const nlohmann::json& j, const char* name, int minimum, int& out) {
    auto it = j.find(name);
    if (it == j.end()) return true;  // missing: the new record's value stays
    if (!it->is_number_integer()) return false;
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return false;
    int64_t v = it->get<int64_t>();
    if (v < minimum || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Reads one switch; false when it is there but not true or false.
bool ReadBool(const nlohmann::json& j, const char* name, bool& out) {
    auto it = j.find(name);
    if (it == j.end()) return true;  // missing: the new record's value stays
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

}  // namespace

GameDataSystem::GameDataSystem(const SaveDataSetting& setting) : GameDataSystem(DataFolder::Get(), setting) {}

GameDataSystem::GameDataSystem(const fs::path& dataFolder, const SaveDataSetting& setting)
    : saveFilePath((dataFolder / kSaveFileName).string()), encryptionBytes(setting.encryptionBytes) {
    avaliable = true;
    // A save killed between its temporary file and the rename leaves that file behind.
    engine::RemoveLeftoverTemporaries(fs::path(saveFilePath).parent_path().string(), kTemporaryPrefix);
    LoadData();
    if (auto* ev = Framework::Event())
        subscriptions = {
            ev->Subscribe<&GameDataSystem::OnPickCoin>(this),
            ev->Subscribe<&GameDataSystem::OnPickCoinFromBonusBox>(this),
        };
}

void GameDataSystem::OnRemove() {
    SystemBase::OnRemove();
    subscriptions = {};
}

bool GameDataSystem::EditorMode() {
    auto* base = Framework::Base();
    return base && base->EditorResourceMode();
}

void GameDataSystem::Scramble(std::string& bytes, const std::array<uint8_t, 5>& key) {
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<uint8_t>(bytes[i]) ^ key[i % key.size()]);
}

std::string GameDataSystem::Serialize(const GameData& record) {
    nlohmann::ordered_json j;
    j["level"] = record.level;
    j["coinCount"] = record.coinCount;
    j["bestScore"] = record.bestScore;
    j["vibrationOn"] = record.vibrationOn;
    j["soundOn"] = record.soundOn;
    return j.dump(4);
}

void GameDataSystem::LoadData() {
    data = GameData{};
    playedLevel = 0;  // the file's record replaces whatever was played
    auto damaged = [this](const std::string& why) {
        engine::Log::Error("{}", kDamagedMessage);
        engine::Log::Warning("Save file '{}': {}; starting from a new record", saveFilePath, why);
        data = GameData{};
    };

    std::error_code ec;
    fs::file_status st = fs::status(saveFilePath, ec);
    if (st.type() == fs::file_type::not_found) return;  // first launch: a new record, silently
    if (ec) return damaged("its location cannot be read");
    // The engine's checked read: a regular file of save size, never a wait on a pipe.
    std::string bytes, reason;
    if (!engine::AssetPath::ReadFile(saveFilePath, kMaxSaveFileSize, bytes, &reason))
        return damaged("it " + reason);
    if (bytes.empty()) return damaged("it is empty");

    std::string why;
    GameData record;
    switch (DecodeSave(std::move(bytes), !EditorMode(), encryptionBytes, record, why)) {
        case SaveState::Damaged:
            return damaged(why);
        case SaveState::PartlyDamaged:
            // Keep what is sound; the bad members keep the new record's values.
            data = record;
            engine::Log::Error("{}", kDamagedMessage);
            engine::Log::Warning("Save file '{}': {}; it starts from the new record's value", saveFilePath,
                                 why);
            return;
        case SaveState::Sound:
            data = record;
            return;
    }
}

GameDataSystem::SaveState GameDataSystem::DecodeSave(std::string text, bool scrambled,
                                                     const std::array<uint8_t, 5>& key, GameData& out,
                                                     std::string& why) {
    out = GameData{};
    if (scrambled) Scramble(text, key);
    // The parser also refuses text that is not UTF-8.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        why = "it is not valid JSON text";
        return SaveState::Damaged;
    }
    if (!j.is_object()) {
        why = "it holds no record";
        return SaveState::Damaged;
    }
    GameData record;
    bool sound = ReadInt(j, "level", 1, record.level);
    sound = ReadInt(j, "coinCount", 0, record.coinCount) && sound;
    sound = ReadInt(j, "bestScore", 0, record.bestScore) && sound;
    sound = ReadBool(j, "vibrationOn", record.vibrationOn) && sound;
    sound = ReadBool(j, "soundOn", record.soundOn) && sound;
    out = record;
    if (sound) return SaveState::Sound;
    why = "a member has the wrong type or an impossible value";
    return SaveState::PartlyDamaged;
}

void GameDataSystem::PlayLevel(int level) {
    if (level < 1) {
        engine::Log::Error("Cannot play level {}: levels count from 1", level);
        return;
    }
    if (playedLevel == 0) savedLevel = data.level;
    playedLevel = level;
    data.level = level;
    engine::Log::Info("Playing level {} (the saved game's level {} is kept until a level is passed)", level,
                      savedLevel);
}

bool GameDataSystem::SaveData() {
    GameData record = data;
    // A level passed moves the record on: from then on it is the player's real progress.
    if (playedLevel != 0 && data.level != playedLevel) playedLevel = 0;
    if (playedLevel != 0) record.level = savedLevel;
    std::string bytes = Serialize(record);
    if (!EditorMode()) Scramble(bytes, encryptionBytes);

    // A fresh, exclusive temporary name per save: one left by a killed run is
    // never reused and never mistaken for the save (and is removed at the next start).
    std::string prefix = (fs::path(saveFilePath).parent_path() / kTemporaryPrefix).string();
    engine::FileWriteError error;
    if (!engine::ReplaceFileAtomically(saveFilePath, prefix, bytes, error)) {
        engine::Log::Error("Cannot write the saved game '{}': {}: {}; the progress stays in memory",
                           saveFilePath, error.what, std::strerror(error.err));
        return false;
    }
    return true;
}

void GameDataSystem::TryUpdateBestScore(int score) {
    if (score <= data.bestScore) return;
    data.bestScore = score;
    SaveData();
}

void GameDataSystem::OnPickCoin(void*, const OnPickCoinEventArgs&) {
    AddCoins(1);
}

void GameDataSystem::OnPickCoinFromBonusBox(void*, const OnPickCoinFromBonusBoxEventArgs& box) {
    AddCoins(box.coinCount > 0 ? box.coinCount : 0);
}

void GameDataSystem::AddCoins(int add) {
    // Saturate: a coin total has no business wrapping round to negative.
    data.coinCount = add > INT_MAX - data.coinCount ? INT_MAX : data.coinCount + add;
    if (auto* ev = Framework::Event()) ev->Fire(this, OnCoinCountUpdatedEventArgs::Create(data.coinCount));
}

}  // namespace game
