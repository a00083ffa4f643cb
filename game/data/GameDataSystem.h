// The saved game: the player's level, coins, best score and the vibration
// and sound switches. Read once when the system is built (on entering the game
// procedure), kept in memory for everybody to read and change, written back
// when asked (after a level pass, a better best score, a switch toggled).
// PlayLevel (the --level option) plays another level without writing it.
// Coins picked during a run are counted here and reach the file with the
// next save.
//
// On disk: the record as pretty-printed JSON, members in field order; in
// editor mode as plain text, otherwise each byte xor-ed with the key. Writes
// go to a temporary file in the same folder that is flushed, synced and
// renamed over the save, so a crash mid-save leaves the old file or the new
// one, never a torn one; the temporary file such a crash leaves is removed
// at the next start. A file that cannot be read, unscrambled or parsed,
// or holds no record, is reported and the game starts from a new record. A
// record with one damaged member (wrong type, impossible value) is reported
// too, but only that member takes the new record's value: the healthy members
// are the player's real progress and are kept. A member that is missing
// silently takes the new record's value (a save from before the sound
// switch existed loads with sound on). The next save replaces the file.
#pragma once

#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemBase.h"
#include "game/core/SystemID.h"
#include "game/data/SaveDataSetting.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace game {

class GameDataSystem : public SystemBase {
public:
    struct GameData {
        int level = 1;  ///< counted from 1
        int coinCount = 0;
        int bestScore = 0;
        bool vibrationOn = true;
        /// The sound switch of the settings form; saves older than it mean on.
        bool soundOn = true;
    };

    static constexpr const char* kSaveFileName = "save.config";
    /// Temporary files of a save in progress: this, then six random letters or digits.
    static constexpr const char* kTemporaryPrefix = "save.config.tmp.";
    static constexpr const char* kDamagedMessage = "存档文件可能已损坏";
    /// A real save is under a hundred bytes; anything this big is not one.
    static constexpr uintmax_t kMaxSaveFileSize = 64 * 1024;

    /// Saves into DataFolder::Get().
    explicit GameDataSystem(const SaveDataSetting& setting = {});
    /// Saves into `dataFolder` (tests, tools).
    explicit GameDataSystem(const std::filesystem::path& dataFolder, const SaveDataSetting& setting = {});
    GameDataSystem(const GameDataSystem&) = delete;
    GameDataSystem& operator=(const GameDataSystem&) = delete;

    int ID() const override { return SystemID::GameDataSystem; }
    void OnRemove() override;

    GameData& Data() { return data; }
    const GameData& Data() const { return data; }
    const std::string& SaveFilePath() const { return saveFilePath; }

    /// Replaces the record with the file's (a new record when there is none
    /// or it is damaged).
    void LoadData();
    /// Writes the whole record, replacing the file. On failure logs why,
    /// keeps the record in memory and answers false.
    bool SaveData();
    /// Stores and saves `score` when it beats the best score.
    void TryUpdateBestScore(int score);

    /// Plays `level` as if the save said so (designers and testers). Only the
    /// record in memory changes: until a level is passed (the record's level
    /// moves on) every save writes the file's own level, so trying a level
    /// never loses the player's progress. Levels below 1 are refused.
    void PlayLevel(int level);
    /// The level PlayLevel put in place of the saved one, while it is in place; else 0.
    int PlayedLevel() const { return playedLevel; }
    /// The level the file holds (or will hold at the next save), whatever PlayLevel put in place.
    int SavedLevel() const { return playedLevel != 0 ? savedLevel : data.level; }

    enum class SaveState { Sound, PartlyDamaged, Damaged };
    /// Reads the bytes of a save file into `out`: Sound; PartlyDamaged (the
    /// bad members keep the new record's values); Damaged (a new record).
    /// `why` says what was wrong.
    static SaveState DecodeSave(std::string bytes, bool scrambled, const std::array<uint8_t, 5>& key,
                                GameData& out, std::string& why);

    /// The save text of `record`.
    static std::string Serialize(const GameData& record);
    /// Xors byte i with key byte i mod 5 (its own inverse).
    static void Scramble(std::string& bytes, const std::array<uint8_t, 5>& key);

private:
    void OnPickCoin(void* sender, const OnPickCoinEventArgs& e);
    void OnPickCoinFromBonusBox(void* sender, const OnPickCoinFromBonusBoxEventArgs& e);
    void AddCoins(int add);
    static bool EditorMode();

    GameData data;
    // PlayLevel: the level played instead of the file's, and the file's own.
    int playedLevel = 0;
    int savedLevel = 1;
    std::string saveFilePath;
    std::array<uint8_t, 5> encryptionBytes;
    std::array<framework::Subscription, 2> subscriptions;
};

}  // namespace game
