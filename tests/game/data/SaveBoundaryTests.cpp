// The saved game at its edges: members just inside and just outside what a
// sound record holds, a load that starts from a clean record, the checks on
// what kind of file the save is and how big, the first save into a folder
// that does not exist yet, and the coin total at the top of its range.
#include "engine/core/Log.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/data/GameDataSystem.h"
#include "tests/game/data/DataTestSupport.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <climits>
#include <functional>

using namespace game;
using curlwood::test::TempFolder;
using curlwood::test::WriteFile;
using engine::LogCapture;
using engine::LogLevel;
using GameData = GameDataSystem::GameData;

namespace {

// Searched for in the error log as the sign of a damaged save, so it must match the logged text
// exactly.
const char* kDamaged = "存档文件可能已损坏";

// A member added to GameData needs a comparison here, or a difference in it goes unseen.
bool Same(const GameData& a, const GameData& b) {
    return a.level == b.level && a.coinCount == b.coinCount && a.bestScore == b.bestScore &&
           a.vibrationOn == b.vibrationOn && a.soundOn == b.soundOn;
}

// Takes the text by value because Scramble changes it in place. The bytes come from a default
// SaveDataSetting, which suits the systems here, as they are built without a setting of their own.
std::string Scrambled(std::string text) {
    GameDataSystem::Scramble(text, SaveDataSetting{}.encryptionBytes);
    return text;
}

class SaveBoundaryTest : public curlwood::test::GameFixture {
protected:
    std::filesystem::path SavePath() const { return folder.Path() / "save.config"; }
    // The constructor already reads the save, so a test writes its file and opens its LogCapture
    // before calling this.
    std::unique_ptr<GameDataSystem> Make() { return std::make_unique<GameDataSystem>(folder.Path()); }
    TempFolder folder;
};

}  // namespace

TEST_F(SaveBoundaryTest, MembersJustInsideAreKeptAndJustOutsideFallBack) {
    // A bad member falls back alone: 2147483648 is one above INT_MAX, so bestScore becomes 0 while
    // level 2 is kept. The fallback for level is 1, not 0. Where an expected record lists four
    // values, soundOn takes its default.
    struct Case {
        const char* json;
        GameData expected;
        bool damaged;
    } cases[] = {
        {R"({"level": 1, "coinCount": 0, "bestScore": 0})", {1, 0, 0, true}, false},  // the least of each
        {R"({"level": 2, "bestScore": 2147483647})", {2, 0, INT_MAX, true}, false},   // the most
        {R"({"level": 2, "bestScore": 2147483648})", {2, 0, 0, true}, true},
        {R"({"level": 0, "coinCount": 5})", {1, 5, 0, true}, true},
        {R"({"level": 2, "coinCount": -1})", {2, 0, 0, true}, true},
        // numbers of the wrong kind: a fraction, a whole number written as a fraction
        {R"({"level": 2.5, "coinCount": 5})", {1, 5, 0, true}, true},
        {R"({"level": 4, "bestScore": 30.0})", {4, 0, 0, true}, true},
        // a switch written as a number, a count written as a switch
        {R"({"level": 3, "vibrationOn": 0})", {3, 0, 0, true}, true},
        {R"({"level": 3, "coinCount": true})", {3, 0, 0, true}, true},
        // the sound switch: a save from before it existed means on, and is sound
        {R"({"level": 4, "coinCount": 9, "bestScore": 70, "vibrationOn": false})",
         {4, 9, 70, false, true},
         false},
        {R"({"level": 4, "vibrationOn": true, "soundOn": false})", {4, 0, 0, true, false}, false},
        {R"({"level": 4, "soundOn": "off"})", {4, 0, 0, true, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        WriteFile(SavePath(), Scrambled(c.json));
        LogCapture log;
        auto system = Make();
        EXPECT_TRUE(Same(system->Data(), c.expected))
            << system->Data().level << " " << system->Data().coinCount << " " << system->Data().bestScore
            << " " << system->Data().vibrationOn << " " << system->Data().soundOn;
        // Compared both ways: a sound record must not be reported as damaged, just as a bad one
        // must be.
        EXPECT_EQ(log.Contains(kDamaged, LogLevel::Error), c.damaged);
    }
}

TEST_F(SaveBoundaryTest, ALoadStartsFromANewRecordWhateverWasInMemory) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> file;
        GameData expected;
    } cases[] = {
        {"no file", [](const std::filesystem::path& p) { std::filesystem::remove(p); }, {1, 0, 0, true}},
        {"one member",
         [](const std::filesystem::path& p) { WriteFile(p, Scrambled(R"({"bestScore": 12})")); },
         {1, 0, 12, true}},
        {"damaged", [](const std::filesystem::path& p) { WriteFile(p, "\x01\x02garbage"); }, {1, 0, 0, true}},
    };
    // One system serves all the cases, since the point is what a second load does with values
    // already in memory.
    auto system = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These four values differ from the defaults, so one that survives the load shows up. With
        // only bestScore 12 in the file, level must return to 1 and coinCount to 0.
        system->Data() = {9, 99, 999, false};
        c.file(SavePath());
        LogCapture log;
        system->LoadData();
        EXPECT_TRUE(Same(system->Data(), c.expected));
    }
}

TEST_F(SaveBoundaryTest, OnlyARegularFileOfSaveSizeIsReadAsASave) {
    std::string record = Scrambled(GameDataSystem::Serialize({6, 60, 600, false}));
    // Pads the plain text before scrambling, because the blanks have to be blanks again once the
    // file is unscrambled.
    auto padded = [](size_t size) {
        std::string text = GameDataSystem::Serialize({6, 60, 600, false});
        text.resize(size, ' ');  // JSON allows the trailing blanks
        return Scrambled(text);
    };
    // An ordinary open of a pipe for reading waits for a writer, so the kind of file has to be
    // found out before it is opened, or that case would hang.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;  ///< null: read as a save
    } cases[] = {
        {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         "is a folder"},
        {"a pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"exactly the largest size",
         [&](const std::filesystem::path& p) { WriteFile(p, padded(GameDataSystem::kMaxSaveFileSize)); },
         nullptr},
        {"a byte larger",
         [&](const std::filesystem::path& p) { WriteFile(p, padded(GameDataSystem::kMaxSaveFileSize + 1)); },
         "is larger than"},
        {"a link to a save",
         [&](const std::filesystem::path& p) {
             // The link itself is not a regular file but its target is, so the check has to follow
             // the link.
             WriteFile(p.parent_path() / "elsewhere", record);
             std::filesystem::create_symlink(p.parent_path() / "elsewhere", p);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case leaves a folder, pipe, file or link under this name, and creating the next
        // one over it would fail or write into it. For a link, only the link is removed.
        std::filesystem::remove_all(SavePath());
        c.make(SavePath());
        LogCapture log;
        auto system = Make();
        // A refusal logs twice: the general damage message as an error and the specific reason as
        // a warning.
        if (c.reason) {
            EXPECT_TRUE(log.Contains(kDamaged, LogLevel::Error));
            EXPECT_TRUE(log.Contains(c.reason, LogLevel::Warning));
            EXPECT_TRUE(Same(system->Data(), GameData{}));
        } else {
            EXPECT_EQ(log.Count(LogLevel::Warning), 0);
            EXPECT_TRUE(Same(system->Data(), GameData{6, 60, 600, false}));
        }
    }
}

TEST_F(SaveBoundaryTest, TheFirstSaveCreatesTheMissingDataFolder) {
    std::filesystem::path nested = folder.Path() / "share" / "Curlwood";
    // Two levels are missing here, share and the folder inside it, so creating only the last one
    // would not be enough.
    GameDataSystem system(nested);
    system.Data().level = 3;
    LogCapture log;
    ASSERT_TRUE(system.SaveData());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(nested / "save.config"));
    // A second system reads the level back from disk, so the 3 cannot come from the first one's
    // memory.
    EXPECT_EQ(GameDataSystem(nested).Data().level, 3);
}

TEST_F(SaveBoundaryTest, TheCoinTotalStopsAtItsTopWithoutLosingACoinBelowIt) {
    // INT_MAX - 5 plus 6 does not fit an int, and signed overflow is undefined, so the limit has
    // to be tested before the sum is made. Adding 4 must still give INT_MAX - 1, not the top.
    struct Case {
        int start, picked, expected;
    } cases[] = {
        {0, 3, 3},
        {INT_MAX - 5, 4, INT_MAX - 1},
        {INT_MAX - 5, 5, INT_MAX},  // lands exactly on the top
        {INT_MAX - 5, 6, INT_MAX},  // one more than fits
        {INT_MAX, 1, INT_MAX},
    };
    auto system = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        system->Data().coinCount = c.start;
        Framework::Event()->Fire(this, OnPickCoinFromBonusBoxEventArgs::Create(c.picked));
        // The total is read only after a frame, which gives the fired event time to be handled.
        StepFrames(1);
        EXPECT_EQ(system->Data().coinCount, c.expected) << c.start;
    }
    // This system was not handed to SystemEntry, so the test calls its removal hook itself, while
    // the framework is still up.
    system->OnRemove();
}
