#include "engine/core/Log.h"
#include "framework/core/BaseComponent.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/data/DataFolder.h"
#include "game/data/GameDataSystem.h"
#include "tests/game/data/DataTestSupport.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

using namespace game;
using curlwood::test::ReadFile;
using curlwood::test::TempFolder;
using curlwood::test::WriteFile;
using engine::LogCapture;
using engine::LogLevel;
using GameData = GameDataSystem::GameData;

namespace {

const char* kDamaged = "存档文件可能已损坏";
const SaveDataSetting kKey;

bool Same(const GameData& a, const GameData& b) {
    return a.level == b.level && a.coinCount == b.coinCount && a.bestScore == b.bestScore &&
           a.vibrationOn == b.vibrationOn && a.soundOn == b.soundOn;
}

std::string Scrambled(std::string text) {
    GameDataSystem::Scramble(text, kKey.encryptionBytes);
    return text;
}

class GameDataSystemTest : public curlwood::test::GameFixture {
protected:
    void SetEditorMode(bool on) { Framework::Base()->SetEditorResourceMode(on); }
    std::filesystem::path SavePath() const { return folder.Path() / "save.config"; }
    std::unique_ptr<GameDataSystem> Make() { return std::make_unique<GameDataSystem>(folder.Path()); }
    /// Files in the folder other than the save (temporaries left behind).
    int StrayFiles() const {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(folder.Path()))
            if (e.path().filename() != "save.config") ++n;
        return n;
    }
    TempFolder folder;
};

// Hears OnCoinCountUpdated and keeps the totals it carried.
class CoinListener {
public:
    CoinListener() { Framework::Event()->Subscribe(GameEventID::OnCoinCountUpdated, Handler()); }
    ~CoinListener() { Framework::Event()->Unsubscribe(GameEventID::OnCoinCountUpdated, Handler()); }
    std::vector<int> totals;

private:
    framework::EventHandler Handler() { return framework::EventHandler::Bind<&CoinListener::On>(this); }
    void On(void*, const framework::GameEventArgs& e) {
        totals.push_back(static_cast<const OnCoinCountUpdatedEventArgs&>(e).coinCount);
    }
};

}  // namespace

TEST_F(GameDataSystemTest, FirstLaunchIsANewRecordAndWritesNothing) {
    LogCapture log;
    auto system = Make();
    EXPECT_TRUE(Same(system->Data(), GameData{1, 0, 0, true}));
    EXPECT_EQ(system->SaveFilePath(), SavePath().string());
    EXPECT_EQ(system->ID(), SystemID::GameDataSystem);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GameDataSystemTest, RoundTripsScrambledOnDevicesAndPlainInEditorMode) {
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "device");
        SetEditorMode(editor);
        std::filesystem::remove(SavePath());
        GameData record{7, 123, 4567, false};
        {
            auto system = Make();
            system->Data() = record;
            ASSERT_TRUE(system->SaveData());
        }
        std::string bytes = ReadFile(SavePath());
        std::string text = GameDataSystem::Serialize(record);
        EXPECT_EQ(text,
                  "{\n    \"level\": 7,\n    \"coinCount\": 123,\n    \"bestScore\": 4567,\n"
                  "    \"vibrationOn\": false,\n    \"soundOn\": true\n}");
        if (editor) {
            EXPECT_EQ(bytes, text);
        } else {
            EXPECT_EQ(bytes.size(), text.size());
            EXPECT_TRUE(nlohmann::json::parse(bytes, nullptr, false).is_discarded());
            EXPECT_EQ(Scrambled(bytes), text);
        }
        LogCapture log;
        EXPECT_TRUE(Same(Make()->Data(), record));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(StrayFiles(), 0);
    }
}

// Damaged files: the message, a new record (or the sound members), the
// file left as it is until the next save.
TEST_F(GameDataSystemTest, DamagedFilesStartFromANewRecord) {
    std::string good = Scrambled(GameDataSystem::Serialize({5, 50, 500, false}));
    struct Case {
        const char* name;
        std::string bytes;
        GameData expected;
        bool damaged;
    } cases[] = {
        {"empty file", "", {}, true},
        {"garbage", "\x13\x37\xde\xad\xbe\xef garbage", {}, true},
        {"truncated", good.substr(0, good.size() / 2), {}, true},
        {"plain text on a device", GameDataSystem::Serialize({5, 50, 500, false}), {}, true},
        {"not UTF-8", Scrambled("{\"level\": 2, \"x\": \"\xff\xfe\"}"), {}, true},
        {"a JSON array", Scrambled("[1, 2, 3]"), {}, true},
        {"JSON null", Scrambled("null"), {}, true},
        {"missing members", Scrambled(R"({"coinCount": 9})"), {1, 9, 0, true}, false},
        {"wrong-typed member", Scrambled(R"({"level": "3", "coinCount": 9})"), {1, 9, 0, true}, true},
        {"impossible values",
         Scrambled(R"({"level": 0, "coinCount": -4, "bestScore": 8})"),
         {1, 0, 8, true},
         true},
        {"beyond int", Scrambled(R"({"level": 2, "bestScore": 99999999999})"), {2, 0, 0, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(SavePath(), c.bytes);
        LogCapture log;
        auto system = Make();
        EXPECT_TRUE(Same(system->Data(), c.expected));
        EXPECT_EQ(log.Contains(kDamaged, LogLevel::Error), c.damaged);
        EXPECT_EQ(ReadFile(SavePath()), c.bytes);  // not repaired on reading
    }
}

TEST_F(GameDataSystemTest, ASaveThatIsADirectoryOrHugeIsDamaged) {
    LogCapture log;
    WriteFile(SavePath(), std::string(GameDataSystem::kMaxSaveFileSize + 1, ' '));
    EXPECT_TRUE(Same(Make()->Data(), GameData{}));
    std::filesystem::remove(SavePath());
    std::filesystem::create_directory(SavePath());
    EXPECT_TRUE(Same(Make()->Data(), GameData{}));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(GameDataSystemTest, LeftoverTemporariesAreRemovedAtStartAndOnlyTheGamesOwn) {
    GameData record{3, 30, 300, true};
    WriteFile(SavePath(), Scrambled(GameDataSystem::Serialize(record)));
    WriteFile(folder.Path() / "elsewhere.txt", "a file of somebody else's");
    struct Leftover {
        const char* name;
        bool removed;
    } leftovers[] = {
        {"save.config.tmp.Ab12Cd", true},  // what a kill between write and rename leaves
        {"save.config.tmp.zzzzzz", true},   {"save.config.tmp", false},  // not a name the game makes
        {"save.config.tmp.Ab12C", false},                                // five letters
        {"save.config.tmp.Ab12Cde", false},                              // seven
        {"save.config.tmp.Ab-2Cd", false},                               // not a letter or digit
        {"xsave.config.tmp.Ab12Cd", false},
    };
    for (const Leftover& l : leftovers)
        WriteFile(folder.Path() / l.name, Scrambled(GameDataSystem::Serialize({9, 9, 9, false})));
    // A folder and a link under the game's pattern are not its files either.
    std::filesystem::create_directories(folder.Path() / "save.config.tmp.Folder" / "inside");
    std::filesystem::create_symlink(folder.Path() / "elsewhere.txt",
                                    folder.Path() / "save.config.tmp.Link00");

    LogCapture log;
    auto system = Make();
    EXPECT_TRUE(Same(system->Data(), record));
    EXPECT_TRUE(log.Contains("Removed 2 temporary file(s) 'save.config.tmp.*'", LogLevel::Info));
    for (const Leftover& l : leftovers)
        EXPECT_EQ(std::filesystem::exists(folder.Path() / l.name), !l.removed) << l.name;
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "save.config.tmp.Folder" / "inside"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "save.config.tmp.Link00"));
    EXPECT_EQ(ReadFile(folder.Path() / "elsewhere.txt"), "a file of somebody else's");

    system->Data().level = 4;
    ASSERT_TRUE(system->SaveData());
    EXPECT_TRUE(Same(Make()->Data(), GameData{4, 30, 300, true}));
    EXPECT_EQ(StrayFiles(), 8);  // the five look-alikes, the folder, the link, the other file; nothing new
}

// A child process saves without pause; it is killed at a random moment, 200
// times. Each time the save must be one whole record the child wrote (the
// last or the one before), and the next start must leave no temporary file.
TEST_F(GameDataSystemTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewRecordAndNoTemporary) {
    constexpr int kKills = 200;
    std::mt19937 rng(20261224);
    int lastLevel = 1, leftoversSeen = 0, newerRecords = 0;
    std::chrono::nanoseconds oneSave{};
    {
        GameDataSystem first(folder.Path());
        first.Data() = {lastLevel, 0, 0, true};
        auto before = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(first.SaveData());
        oneSave = (std::chrono::steady_clock::now() - before) / 5;
        first.OnRemove();
    }
    // Kills land from the very start of the child's first save to its fourth.
    std::uniform_int_distribution<int64_t> moment(0, 4 * oneSave.count());
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child: new records, each one level on, as fast as it can.
            ::close(ready[0]);
            GameDataSystem saver(folder.Path());
            int level = saver.Data().level;
            char go = 1;
            if (::write(ready[1], &go, 1) != 1) ::_exit(2);
            for (;;) {
                saver.Data() = {++level, level * 2, level * 3, level % 2 == 0};
                saver.SaveData();
            }
        }
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        // A random moment: spinning, not sleeping, so the moment is as drawn.
        auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(moment(rng));
        while (std::chrono::steady_clock::now() < until) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        if (StrayFiles() > 0) ++leftoversSeen;
        LogCapture log;
        GameDataSystem next(folder.Path());
        ASSERT_FALSE(log.Contains(kDamaged, LogLevel::Error)) << "kill " << kill << " tore the save";
        const GameData& d = next.Data();
        ASSERT_GE(d.level, lastLevel) << "kill " << kill << " lost the save";
        if (d.level > 1) {
            ASSERT_TRUE(Same(d, GameData{d.level, d.level * 2, d.level * 3, d.level % 2 == 0})) << kill;
        }
        if (d.level > lastLevel) ++newerRecords;
        lastLevel = d.level;
        ASSERT_EQ(StrayFiles(), 0) << "kill " << kill << " left a temporary file after the next start";
        next.OnRemove();
    }
    // The kills really landed inside saves, and most let at least one save through.
    EXPECT_GT(leftoversSeen, 0);
    EXPECT_GT(newerRecords, 0);
    std::printf("kill test: %d kills, %d left a temporary file, %d found a newer record\n", kKills,
                leftoversSeen, newerRecords);
}

TEST_F(GameDataSystemTest, AFailingWriteIsLoggedAndKeepsTheRecordInMemory) {
    struct Case {
        const char* name;
        std::function<std::filesystem::path(const std::filesystem::path&)> makeFolder;
        bool needsNonRoot;
    } cases[] = {
        // The data folder's path runs through a regular file.
        {"folder is a file",
         [](const std::filesystem::path& root) {
             WriteFile(root / "blocker", "x");
             return root / "blocker" / "Curlwood";
         },
         false},
        // The save's name is taken by a directory: the rename fails.
        {"save is a directory",
         [](const std::filesystem::path& root) {
             std::filesystem::create_directories(root / "dirsave" / "save.config" / "inside");
             return root / "dirsave";
         },
         false},
        // A read-only folder (root writes anyway, so only as a normal user).
        {"read-only folder",
         [](const std::filesystem::path& root) {
             std::filesystem::create_directories(root / "readonly");
             std::filesystem::permissions(
                 root / "readonly", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
             return root / "readonly";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && ::geteuid() == 0) continue;
        std::filesystem::path dataFolder = c.makeFolder(folder.Path());
        GameDataSystem system(dataFolder);
        system.Data().coinCount = 77;
        LogCapture log;
        EXPECT_FALSE(system.SaveData());
        EXPECT_TRUE(log.Contains("Cannot write the saved game", LogLevel::Error));
        EXPECT_EQ(system.Data().coinCount, 77);
        system.TryUpdateBestScore(10);  // saves again, fails again, goes on
        EXPECT_EQ(system.Data().bestScore, 10);
        std::error_code ec;
        if (std::filesystem::is_directory(dataFolder, ec)) {
            for (auto& e : std::filesystem::directory_iterator(dataFolder))
                EXPECT_EQ(e.path().filename(), "save.config") << "a temporary was left behind";
        }
        std::filesystem::permissions(dataFolder, std::filesystem::perms::owner_all, ec);
    }
}

TEST_F(GameDataSystemTest, BestScoreIsStoredAndSavedOnlyWhenBeaten) {
    auto system = Make();
    system->Data().bestScore = 40;
    system->TryUpdateBestScore(40);  // equal: neither changes nor saves
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    system->TryUpdateBestScore(12);
    EXPECT_EQ(system->Data().bestScore, 40);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    system->TryUpdateBestScore(41);
    EXPECT_EQ(system->Data().bestScore, 41);
    EXPECT_EQ(Make()->Data().bestScore, 41);
}

TEST_F(GameDataSystemTest, PickedCoinsAreCountedAnnouncedAndSavedOnlyWithTheNextSave) {
    auto system = Make();
    CoinListener coins;
    auto* ev = Framework::Event();
    ev->Fire(this, OnPickCoinEventArgs::Create());
    ev->Fire(this, OnPickCoinFromBonusBoxEventArgs::Create(5));
    ev->Fire(this, OnPickCoinEventArgs::Create());
    EXPECT_EQ(system->Data().coinCount, 0);  // queued until the frame's dispatch
    StepFrames(1);
    EXPECT_EQ(system->Data().coinCount, 7);
    StepFrames(1);  // the announcements were fired during the dispatch: they go out with the next one
    EXPECT_EQ(coins.totals, (std::vector<int>{1, 6, 7}));
    EXPECT_FALSE(std::filesystem::exists(SavePath()));  // the handler does not save

    // A run that ends without a pass: the coins wait in memory for the next save.
    system->Data().vibrationOn = false;
    ASSERT_TRUE(system->SaveData());
    EXPECT_TRUE(Same(Make()->Data(), GameData{1, 7, 0, false}));

    system->OnRemove();
    EXPECT_FALSE(system->Avaliable());
    ev->Fire(this, OnPickCoinEventArgs::Create());
    StepFrames(1);
    EXPECT_EQ(system->Data().coinCount, 7);
}

TEST_F(GameDataSystemTest, TheCoinTotalSaturatesInsteadOfWrapping) {
    auto system = Make();
    system->Data().coinCount = INT_MAX - 2;
    Framework::Event()->Fire(this, OnPickCoinFromBonusBoxEventArgs::Create(10));
    Framework::Event()->Fire(this, OnPickCoinFromBonusBoxEventArgs::Create(-10));
    StepFrames(1);
    EXPECT_EQ(system->Data().coinCount, INT_MAX);
    system->OnRemove();
}

TEST(DataFolder, FollowsXdgThenHomeAndTheOverrideWins) {
    struct Env {
        const char* name;
        std::string saved;
        bool had;
    } env[] = {{"XDG_DATA_HOME", "", false}, {"HOME", "", false}};
    for (Env& e : env)
        if (const char* v = std::getenv(e.name)) e.saved = v, e.had = true;

    struct Case {
        const char* xdg;  ///< null: unset
        const char* home;
        const char* expected;
    } cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/Curlwood"},                // XDG first
        {nullptr, "/home/p", "/home/p/.local/share/Curlwood"},         // else HOME
        {"relative/dir", "/home/p", "/home/p/.local/share/Curlwood"},  // a relative XDG path is ignored
        {"", "/home/p", "/home/p/.local/share/Curlwood"},              // so is an empty one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(DataFolder::Get(), std::filesystem::path(c.expected));
    }
    DataFolder::Set("/tmp/override");
    EXPECT_EQ(DataFolder::Get(), std::filesystem::path("/tmp/override"));
    DataFolder::Set({});
    EXPECT_EQ(DataFolder::Get(), DataFolder::PlatformFolder());

    for (Env& e : env) e.had ? ::setenv(e.name, e.saved.c_str(), 1) : ::unsetenv(e.name);
}

TEST_F(GameDataSystemTest, APlayedLevelIsNotWrittenUntilALevelIsPassed) {
    SetEditorMode(true);
    WriteFile(SavePath(), GameDataSystem::Serialize(GameData{7, 40, 900, false}));
    auto s = Make();
    s->PlayLevel(3);
    EXPECT_TRUE(Same(s->Data(), GameData{3, 40, 900, false}));  // the other values are the save's
    EXPECT_EQ(s->PlayedLevel(), 3);

    // A save before any pass (a better best score) keeps the file's level.
    s->TryUpdateBestScore(1000);
    EXPECT_EQ(ReadFile(SavePath()), GameDataSystem::Serialize(GameData{7, 40, 1000, false}));

    // Passing the played level is real progress from there on.
    s->Data().level = 4;
    ASSERT_TRUE(s->SaveData());
    EXPECT_EQ(ReadFile(SavePath()), GameDataSystem::Serialize(GameData{4, 40, 1000, false}));
    EXPECT_EQ(s->PlayedLevel(), 0);

    LogCapture log;
    s->PlayLevel(0);  // refused
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(s->Data().level, 4);
}
