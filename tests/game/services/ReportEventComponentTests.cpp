// ReportEventComponent: the launch reports of a first and a later launch, the
// default values and their rounding, the play-time clock, when the counters
// are saved, a damaged report file, and the front door without a component.
#include "engine/app/Application.h"
#include "engine/app/FileWrite.h"
#include "engine/core/Log.h"
#include "game/data/GameDataSystem.h"
#include "game/services/ReportEventComponent.h"
#include "game/services/ReportEventUtility.h"
#include "tests/game/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace game;
using engine::Application;
using engine::LogCapture;
using engine::LogLevel;
using Record = ReportEventComponent::ReportData;

// Checks what the report component sends to a recording receiver and what it keeps in its
// scrambled file between launches. Placing the component reads the file and counts the launch;
// frames then add play time, report calls send events that carry the default values, and certain
// moments write the record back. The helpers work on both ends of that path: WriteFile and
// Scrambled prepare what the component will read, and OnDisk decodes what it saved. Launches
// within one test share the data folder, so destroying one component before placing the next
// carries the counters over.
class ReportEventComponentTest : public curlwood::test::ServicesFixture {
protected:
    std::filesystem::path File() const { return dataFolder.Root() / "reportData.dat"; }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before a component is placed. Binary mode keeps scrambled bytes from being altered as
    // line ends.
    void WriteFile(const std::string& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }
    std::string Scrambled(const Record& r) const {
        std::string bytes = ReportEventComponent::Serialize(r);
        ReportEventComponent::Scramble(bytes, ReportDataSetting{}.encryptionBytes);
        return bytes;
    }
    /// The record in the file, read back as the game reads it.
    Record OnDisk() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        // Scramble is its own inverse: the same call with the same key that hid the text brings it
        // back.
        ReportEventComponent::Scramble(text, ReportDataSetting{}.encryptionBytes);
        Record r;
        std::string why;
        // A missing file gives empty text and fails here. The check is an EXPECT because an ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(ReportEventComponent::Parse(text, r, why)) << why;
        return r;
    }
    /// One launch: the component is enabled, the launch reported, and the application ends.
    std::vector<curlwood::test::RecordingAttribution::Sent> Launch() {
        auto* report = Place<ReportEventComponent>();
        StepFrames(3);
        // Drops whatever start-up sent, so the result holds the launch report alone; the copy is
        // taken before the component is destroyed for the same reason.
        reports.sent.clear();
        ReportEventUtility::ReportGameLaunchEvent();
        auto sent = reports.sent;
        // Destroying the component saves the record, which is how the next Launch in the same
        // folder knows that it is not the first.
        engine::Object::DestroyImmediate(report->gameObject());  // the application ends
        return sent;
    }

    curlwood::test::RecordingAttribution reports;
};

TEST_F(ReportEventComponentTest, FirstLaunchSendsSignInThenLoginWithTheSameValuesLaterOnlyLogin) {
    auto first = Launch();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].name, "SignIn");
    EXPECT_EQ(first[1].name, "Login");
    EXPECT_EQ(first[0].values, first[1].values);
    ASSERT_EQ(first[0].values.size(), 3u);
    EXPECT_EQ(first[0].values[0].first, "TotalGameTime");
    EXPECT_EQ(first[0].values[0].second, "0") << "three frames of play so far";
    EXPECT_EQ(first[0].values[1],
              (std::pair<std::string, std::string>{"DeviceID", Application::DeviceUniqueIdentifier()}));
    EXPECT_EQ(first[0].values[2], (std::pair<std::string, std::string>{"Version", Application::Version()}));
    EXPECT_EQ(OnDisk().gameRunCount, 1) << "saved at the end";

    // The saved count of 1 is read and raised to 2, so SignIn is left out this time.
    auto second = Launch();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].name, "Login");
    EXPECT_EQ(OnDisk().gameRunCount, 2);
}

TEST_F(ReportEventComponentTest, SavesOnFocusLossAndInTheBackgroundNotOnReturn) {
    auto* report = Place<ReportEventComponent>();
    StepFrames(1);
    ASSERT_FALSE(std::filesystem::exists(File())) << "the launch is counted, not saved yet";
    Application::SetPaused(true);
    EXPECT_EQ(OnDisk().gameRunCount, 1);
    std::filesystem::remove(File());
    Application::SetPaused(false);
    Application::SetFocus(true);
    EXPECT_FALSE(std::filesystem::exists(File()));
    Application::SetFocusHeldElsewhere(true);  // an advertisement takes the screen
    // Within the second of the last write: owed, and made when the second is up.
    EXPECT_FALSE(std::filesystem::exists(File()));
    StepFrames(60);
    EXPECT_TRUE(std::filesystem::exists(File()));
    // A victory saves too, so a kill later loses less play time.
    std::filesystem::remove(File());
    report->ReportLevelVictory(7);
    EXPECT_TRUE(std::filesystem::exists(File()));
}

// A window whose focus flaps must not rename and flush the record every
// frame: at most one write a second, and every trip to the background is
// followed by one within the second (the last trip's write holds the time
// played up to it).
TEST_F(ReportEventComponentTest, FocusFlappingWritesAtMostOnceASecondAndAlwaysAfterTheLastLoss) {
    struct Case {
        const char* what;
        int period;  ///< frames between focus losses (regained half-way)
        bool pause;  ///< flap the pause (minimising) instead of the focus
        int minWrites, maxWrites;
    } cases[] = {
        {"focus lost every other frame", 2, false, 24, 26},
        {"focus lost every frame's pair of events", 1, false, 24, 26},
        {"paused every 10 frames", 10, true, 24, 26},
        {"focus lost every 2 s: each loss writes at once", 120, false, 13, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(File());
        auto* report = Place<ReportEventComponent>();
        StepFrames(1);
        int writes = 0;
        static int* counter = nullptr;
        counter = &writes;
        engine::SetFileWrittenListener([](const std::string& path) {
            if (path.find("reportData.dat") != std::string::npos) ++*counter;
        });
        auto flap = [&](bool away) {
            if (c.pause)
                Application::SetPaused(away);
            else
                Application::SetFocus(!away);
        };
        constexpr int kFrames = 1500;  // 25 s at 60 frames a second
        int lastLoss = 0, writesAtLastLoss = 0;
        for (int f = 0; f < kFrames; ++f) {
            if (c.period == 1) {
                lastLoss = f;
                writesAtLastLoss = writes;
                flap(true);
                flap(false);
            } else if (f % c.period == 0) {
                lastLoss = f;
                writesAtLastLoss = writes;
                flap(true);
            } else if (f % c.period == c.period / 2) {
                flap(false);
            }
            StepFrames(1);
        }
        const int atEnd = writes;
        StepFrames(61);
        EXPECT_GE(atEnd, c.minWrites);
        EXPECT_LE(atEnd, c.maxWrites);
        EXPECT_GT(writes, writesAtLastLoss) << "the last loss at frame " << lastLoss << " was never written";
        // What the last write holds is the time played up to that loss.
        EXPECT_GE(OnDisk().gameElapseTime, (lastLoss + 1) * curlwood::test::kStep - 1e-3f);
        flap(false);
        engine::SetFileWrittenListener(nullptr);
        engine::Object::DestroyImmediate(report->gameObject());
    }
}

// A kill between a write's temporary file and its rename leaves the
// temporary; the next start clears those and nothing that merely looks alike.
TEST_F(ReportEventComponentTest, TemporariesLeftByAKilledWriteAreClearedAtTheStart) {
    namespace fs = std::filesystem;
    const fs::path folder = dataFolder.Root();
    struct Case {
        std::string name;
        bool link;     ///< a link by that name (to a file outside) instead of a file
        bool removed;
    } cases[] = {
        {"reportData.dat.tmp.Ab12Cd", false, true},   // what mkstemp makes
        {"reportData.dat.tmp.zzzzzz", false, true},
        {"reportData.dat.tmp.Ab12C", false, false},   // five letters: not one of ours
        {"reportData.dat.tmp.Ab12Cd7", false, false}, // seven
        {"reportData.dat.tmp.Ab-2Cd", false, false},  // not letters or digits
        {"reportData.dat.tmp.Link00", true, false},   // a link is never followed or removed
        {"save.config.tmp.Qw34Er", false, true},      // the save's, cleared by its own system
    };
    curlwood::test::AssetFolder outside;
    std::ofstream(outside.Root() / "keep", std::ios::binary) << "not ours";
    for (const Case& c : cases) {
        if (c.link)
            fs::create_symlink(outside.Root() / "keep", folder / c.name);
        else
            std::ofstream(folder / c.name, std::ios::binary) << "torn";
    }
    // The start of a launch, after a kill: the data folder is read again.
    game::GameDataSystem saves(folder);
    auto* report = Place<ReportEventComponent>();
    StepFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!fs::exists(fs::symlink_status(folder / c.name)), c.removed);
    }
    EXPECT_TRUE(fs::exists(outside.Root() / "keep"));
    // A real write leaves no temporary either: only the look-alikes stay.
    report->SaveData();
    int left = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("reportData.dat.tmp.", 0) == 0) ++left;
    EXPECT_EQ(left, 4);
    saves.OnRemove();
}

TEST_F(ReportEventComponentTest, VictoryAndFailureCarryTheLevelAfterTheDefaults) {
    auto* report = Place<ReportEventComponent>();
    StepFrames(1);
    // The recorder keeps the events in call order, so the indexes below follow these four calls.
    // Values 0 to 2 are the defaults and a level, where there is one, comes at index 3.
    report->ReportLevelVictory(7);
    report->ReportLevelFailure(12);
    report->ReportInterstitialAdPlay();
    report->ReportInterstitialAdClose();
    ASSERT_EQ(reports.Names(), (std::vector<std::string>{"Victory", "Fail", "WebAdShow", "WebAdClose"}));
    ASSERT_EQ(reports.sent[0].values.size(), 4u);
    EXPECT_EQ(reports.sent[0].values[3], (std::pair<std::string, std::string>{"Level", "7"}));
    EXPECT_EQ(reports.sent[1].values[3], (std::pair<std::string, std::string>{"Level", "12"}));
    for (const auto& s : reports.sent) EXPECT_EQ(s.values[0].first, "TotalGameTime") << s.name;
    EXPECT_EQ(reports.sent[2].values.size(), 3u);
    // The reward and purchase reports send nothing.
    report->ReportRewardAdShow("Revive", "x");
    report->ReportRewardAdClick("Revive", "x");
    report->ReportRewardAdPlay("Revive", "x");
    report->ReportRewardAdClose("Revive", "x");
    report->ReportInAppPurchaseCoin("p", "r", 0.99f);
    report->ReportRemoveAdIAPSuccess();
    report->ReportGoodsPurchase("g", 100);
    EXPECT_EQ(reports.sent.size(), 4u);
}

TEST_F(ReportEventComponentTest, PlayTimeIsRoundedHalfToEven) {
    // Halves are exact in a float, so these are true ties: 0.5 goes down to 0 and 2.5 down to 2,
    // where rounding half up would give 1 and 3.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"}, {0.49f, "0"}, {0.5f, "0"},  {1.5f, "2"},
        {2.5f, "2"}, {3.5f, "4"},  {3.51f, "4"}, {86400.4f, "86400"},
    };
    for (auto [seconds, text] : cases)
        EXPECT_EQ(ReportEventComponent::RoundedSeconds(seconds), text) << seconds;
}

TEST_F(ReportEventComponentTest, AFrameAddsItsUnscaledTimeButAtMostOneSecond) {
    // The file must be in place before the component is, because it is read during placement: the
    // count goes from 4 to 5 before any frame has run.
    WriteFile(Scrambled({2.5f, 4}));
    auto* report = Place<ReportEventComponent>();
    EXPECT_FLOAT_EQ(report->TotalGameTime(), 2.5f);
    EXPECT_EQ(report->GameRunCount(), 5);
    engine::Time::SetTimeScale(0);  // unscaled time counts, paused game or not
    engine->SetFixedDeltaTime(10);  // back from the background
    // The 10 s frame counts as 1 s, giving 2.5 + 1 = 3.5; the two quarter-second frames below are
    // under the limit and add up to 4.0.
    StepFrames(1);
    EXPECT_FLOAT_EQ(report->TotalGameTime(), 3.5f);
    engine->SetFixedDeltaTime(0.25f);
    StepFrames(2);
    EXPECT_FLOAT_EQ(report->TotalGameTime(), 4.0f);
    EXPECT_EQ(report->CreateDefaultEventValue()[0].second, "4");
}

TEST_F(ReportEventComponentTest, ADamagedFileIsReportedAndTheCountersStartAgain) {
    std::string sound = Scrambled({30, 3});
    std::string otherKey = ReportEventComponent::Serialize({30, 3});
    ReportEventComponent::Scramble(otherKey, {1, 2, 3, 4, 5, 6});
    // Text scrambled with the right key decodes cleanly, so these cases reach the checks on the
    // content instead of failing as unreadable bytes.
    auto scrambled = [this](const std::string& text) {
        std::string b = text;
        ReportEventComponent::Scramble(b, ReportDataSetting{}.encryptionBytes);
        return b;
    };
    // Plain text fails because reading applies the key to it and garbles it. The last count is 2
    // to the power 32, which would become 0 if it were cut to 32 bits, so the range has to be
    // checked before narrowing.
    const std::pair<const char*, std::string> cases[] = {
        {"another key", otherKey},
        {"truncated", sound.substr(0, sound.size() - 4)},
        {"empty", ""},
        {"plain text", ReportEventComponent::Serialize({30, 3})},
        {"an array", scrambled("[1, 2]")},
        {"a count that is text", scrambled(R"({"gameElapseTime": 1, "gameRunCount": "3"})")},
        {"a negative time", scrambled(R"({"gameElapseTime": -5, "gameRunCount": 3})")},
        {"a count beyond int", scrambled(R"({"gameElapseTime": 1, "gameRunCount": 4294967296})")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteFile(bytes);
        // The capture has to exist before Place, since the file is read and the error logged
        // there.
        LogCapture log;
        auto* report = Place<ReportEventComponent>();
        EXPECT_TRUE(log.Contains("游戏数据文档可能损坏", LogLevel::Error));
        EXPECT_EQ(report->GameRunCount(), 1) << "a fresh record, this launch counted";
        EXPECT_FLOAT_EQ(report->TotalGameTime(), 0);
        // Ends this case's component so that the next one starts from its own file, and triggers
        // the save that is checked below.
        engine::Object::DestroyImmediate(report->gameObject());
        EXPECT_EQ(OnDisk().gameRunCount, 1) << "the next save replaces the file";
    }
    // A sound file is read without complaint.
    WriteFile(sound);
    LogCapture log;
    auto* report = Place<ReportEventComponent>();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The stored count of 3 plus this launch; the time is still exactly 30 because no frame has
    // been stepped.
    EXPECT_EQ(report->GameRunCount(), 4);
    EXPECT_FLOAT_EQ(report->TotalGameTime(), 30);
}

TEST_F(ReportEventComponentTest, AFileKeptFromAnEarlierLaunchReadsWithTheShippedKey) {
    // {"gameElapseTime":30.0,"gameRunCount":3} as players' disks hold it: the
    // bytes were scrambled once by hand, so a key that drifts cannot read them.
    static const char kStored[] =
        "\x41\xbc\x36\xa6\x60\xd1\x7f\xf2\x30\xb7\x7e\xd1\x6e\xf7\x3c\xa2\x2f\x8e\x09\xae"
        "\x7f\xf7\x21\x96\x5d\xff\x3c\xa2\x5f\xc1\x54\xdd\x3e\xb2\x63\xc0\x18\xa4\x62\xba";
    WriteFile(std::string(kStored, sizeof kStored - 1));
    LogCapture log;
    auto* report = Place<ReportEventComponent>();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(report->GameRunCount(), 4);
    EXPECT_FLOAT_EQ(report->TotalGameTime(), 30);
}

TEST_F(ReportEventComponentTest, WithoutTheComponentTheMainReportsSaySo) {
    ASSERT_EQ(Framework::ReportEvent(), nullptr);
    LogCapture log;
    ReportEventUtility::ReportGameLaunchEvent();
    ReportEventUtility::ReportLevelVictory(3);
    ReportEventUtility::ReportLevelFailure(3);
    EXPECT_EQ(log.Errors().size(), 3u);
    for (const std::string& e : log.Errors()) EXPECT_EQ(e, "reportEventComponent == null");
    // Clears the three expected errors, so the check below can demand that the remaining calls log
    // nothing at any level.
    log.Clear();
    ReportEventUtility::ReportPlayInterstitialAd();
    ReportEventUtility::ReportCloseInterstitialAd();
    ReportEventUtility::ReportRewardAdShow("Revive", "x");
    ReportEventUtility::ReportGoodsPurchase("g", 1);
    EXPECT_TRUE(log.Records().empty());
    EXPECT_TRUE(reports.sent.empty());
}

}  // namespace
