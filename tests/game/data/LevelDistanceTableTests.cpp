/*
 * Builds level distance tables byte by byte to check how LevelDistanceTable parses, queries and
 * encodes them, then has TableSystem load the same format from disk. The parsed table sits in
 * static members that outlast a test, so both fixtures end by parsing a small known table. Errors
 * are seen through LogCapture, which is created before the call whose messages it counts. The
 * TableSystem tests step frames, because completion does not come inside the request.
 */
#include "engine/core/Log.h"
#include "framework/resource/ResourceComponent.h"
#include "game/core/Framework.h"
#include "game/core/SystemEntry.h"
#include "game/data/LevelDistanceTable.h"
#include "game/data/TableSystem.h"
#include "tests/game/data/DataTestSupport.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace game;
using engine::LogCapture;
using engine::LogLevel;
using Row = LevelDistanceTable::Value;

namespace {

// Shifts out the low byte first whatever the byte order of the host, so 258 becomes 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Goes through memcpy because reading a float through a uint32_t pointer is undefined behaviour.
void PutF32(std::string& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}
/// A file with `count` in its header and the given rows after it.
std::string File(int32_t count, const std::vector<Row>& rows) {
    std::string out;
    // The count is written as given and not compared with rows.size(), which lets a test promise
    // more rows than follow. Two rows make 4 + 2 * 8 = 20 bytes.
    PutU32(out, static_cast<uint32_t>(count));
    for (const Row& r : rows) {
        PutU32(out, static_cast<uint32_t>(r.Id));
        PutF32(out, r.CompleteDistance);
    }
    return out;
}
// Keeps list order and repeats, so a comparison with it also catches a reordered or doubled row.
std::vector<int> Ids() {
    std::vector<int> ids;
    for (const Row& r : LevelDistanceTable::valueList) ids.push_back(r.Id);
    return ids;
}

class LevelDistanceTableTest : public ::testing::Test {
protected:
    // Replaces the static table, which would otherwise carry this test's rows into the next one.
    void TearDown() override { LevelDistanceTable::Parse(File(1, {{1, 100}})); }
};

}  // namespace

TEST_F(LevelDistanceTableTest, ALevelUsesItsOwnRowElseTheLastRowInFileOrder) {
    std::vector<Row> rows;
    // Distances run from 60 to 150: level 4 has 50 + 40 = 90, and level 25 has no row, so it gets
    // the 150 of Id 10.
    for (int id = 1; id <= 10; ++id) rows.push_back({id, 50.0f + 10 * id});
    LogCapture log;
    LevelDistanceTable::Parse(File(10, rows));
    EXPECT_EQ(LevelDistanceTable::GetCompleteDistance(4), 90);
    EXPECT_EQ(LevelDistanceTable::GetCompleteDistance(25), 150);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // Unsorted: the fallback is the last row of the file, not the highest Id.
    LevelDistanceTable::Parse(File(3, {{3, 30}, {9, 90}, {5, 50}}));
    EXPECT_EQ(LevelDistanceTable::GetCompleteDistance(9), 90);
    // Levels 10 and 1 lie above and below the stored Ids, and both answer the 50 of Id 5.
    EXPECT_EQ(LevelDistanceTable::GetCompleteDistance(10), 50);
    EXPECT_EQ(LevelDistanceTable::GetCompleteDistance(1), 50);
}

TEST_F(LevelDistanceTableTest, ParsingTwiceKeepsOneCopyOfEveryRowAndTrailingBytesAreIgnored) {
    // The extra text is 8 bytes, exactly one row, so a parser that went by file length instead of
    // the count would find a third row.
    std::string bytes = File(2, {{1, 60}, {2, 70}}) + "trailing";
    LogCapture log;
    LevelDistanceTable::Parse(bytes);
    LevelDistanceTable::Parse(bytes);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(LevelDistanceTable::valueDic.size(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Malformed files: an error in the log, the sound rows kept, nothing read
// past the end (ASan watches).
TEST_F(LevelDistanceTableTest, MalformedFilesKeepTheRowsThatAreComplete) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::string shortFile = File(3, {{1, 60}, {2, 70}, {3, 80}});
    // Cuts 28 bytes to 25: after the count come two whole rows and 5 bytes of the third.
    shortFile.resize(shortFile.size() - 3);
    // The three-byte case passes its length because a string made from the bare literal would end
    // at the first zero byte. The huge count is 2147483647, so multiplying it by 8 bytes a row in
    // 32 bits would overflow.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> ids;  ///< rows kept, in order
        const char* error;     ///< part of the logged message
    } cases[] = {
        {"empty file", "", {}, "too short"},
        {"three bytes", std::string("\x01\x00\x00", 3), {}, "too short"},
        {"zero rows", File(0, {}), {}, "0 rows"},
        {"negative count", File(-5, {{1, 60}}), {}, "-5 rows"},
        {"repeated Id", File(3, {{1, 60}, {2, 70}, {1, 99}}), {1, 2}, "repeats Id 1"},
        {"short file", shortFile, {1, 2}, "promises 3 rows but holds only 2"},
        {"huge count", File(0x7fffffff, {{1, 60}}), {1}, "holds only 1"},
        {"count only", File(4, {}), {}, "holds only 0"},
        {"bad distances", File(4, {{1, nan}, {2, -3}, {3, 0}, {4, 80}}), {4}, "not a positive number"},
        {"garbage", "this is not a table at all!", {}, "promises"},  // ids are whatever the bytes say
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        LevelDistanceTable::Parse(c.bytes);
        // The first four letters read as a count of about 1.9 billion with only 23 bytes behind
        // it, so the error is certain even though the Ids are not checked.
        if (std::string(c.name) != "garbage") {
            EXPECT_EQ(Ids(), c.ids);
        }
        EXPECT_GE(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(c.error, LogLevel::Error));
        // A repeated Id that entered the list but not the dictionary would make these sizes
        // differ.
        EXPECT_EQ(LevelDistanceTable::valueDic.size(), LevelDistanceTable::valueList.size());
        // Holds for every case, including those that leave no rows: a caller must get a usable
        // distance.
        float d = LevelDistanceTable::GetCompleteDistance(1);
        EXPECT_TRUE(std::isfinite(d) && d > 0);
    }
}

TEST_F(LevelDistanceTableTest, AMillionBadRowsAreCountedNotEachLogged) {
    std::vector<Row> rows(1000000, Row{1, -1});
    // The sound row comes last, so it is found only if parsing goes on after the single messages
    // stop.
    rows.push_back({7, 55});
    LogCapture log;
    LevelDistanceTable::Parse(File(static_cast<int32_t>(rows.size()), rows));
    EXPECT_EQ(Ids(), std::vector<int>{7});
    // 1000000 bad rows less the 999992 in the summary leaves 8 logged singly; with the summary
    // that is 9 errors.
    EXPECT_LE(log.Count(LogLevel::Error), 10);
    EXPECT_TRUE(log.Contains("999992 more rows were skipped", LogLevel::Error));
}

TEST_F(LevelDistanceTableTest, AnEmptyTableAnswersTheFallbackDistanceWithAnError) {
    // Parsed before the capture starts, so the error found below comes from the lookup and not
    // from the parse.
    LevelDistanceTable::Parse("");
    LogCapture log;
    EXPECT_EQ(LevelDistanceTable::GetCompleteDistance(3), LevelDistanceTable::kFallbackCompleteDistance);
    EXPECT_TRUE(log.Contains("empty", LogLevel::Error));
}

TEST_F(LevelDistanceTableTest, EncodeIsTheFileFormat) {
    std::vector<Row> rows = {{1, 60}, {7, 12.5f}};
    EXPECT_EQ(LevelDistanceTable::Encode(rows), File(2, rows));
    std::vector<std::string> errors;
    auto back = LevelDistanceTable::Decode(LevelDistanceTable::Encode(rows), errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].Id, 7);
    EXPECT_EQ(back[1].CompleteDistance, 12.5f);
}

namespace {
class TableSystemTest : public curlwood::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Framework::Resource()->SetAssetRoot(folder.Path());
    }
    void TearDown() override {
        LevelDistanceTable::Parse(File(1, {{1, 100}}));
        GameFixture::TearDown();
    }
    curlwood::test::TempFolder folder;
};
}  // namespace

TEST_F(TableSystemTest, LoadsParsesAndReleasesEveryTableThenCompletesOnce) {
    curlwood::test::WriteFile(folder.Path() / "Game/Table/LevelDistance.bytes", File(2, {{1, 40}, {2, 45}}));
    auto system = std::make_shared<TableSystem>();
    SystemEntry::AddSystem(system);
    int completions = 0;
    system->LoadAllTables([&] { ++completions; });
    // The callback must not run inside LoadAllTables, only on a later frame.
    EXPECT_EQ(completions, 0);
    StepFrames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(LevelDistanceTable::GetCompleteDistance(2), 45);
    EXPECT_EQ(Framework::Resource()->CachedCount(), 0u);  // tables are read once
}

TEST_F(TableSystemTest, AMissingTableNeverCompletes) {
    LogCapture log;
    TableSystem system;
    int completions = 0;
    system.LoadAllTables([&] { ++completions; });
    StepFrames(4);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(log.Contains("LevelDistance.bytes", LogLevel::Error));
}

TEST_F(TableSystemTest, TheShippedTableIsSoundAndGrows) {
    Framework::Resource()->SetAssetRoot(std::string(CURLWOOD_SOURCE_DIR) + "/assets");
    LogCapture log;
    // This system is not added to SystemEntry, so the stepped frames alone have to carry the load
    // to its end.
    TableSystem system;
    bool done = false;
    system.LoadAllTables([&] { done = true; });
    StepFrames(3);
    ASSERT_TRUE(done);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    ASSERT_GE(LevelDistanceTable::valueList.size(), 10u);
    // Starting at 0 makes the first distance positive too, and two equal neighbours fail.
    float previous = 0;
    for (const Row& r : LevelDistanceTable::valueList) {
        EXPECT_GT(r.CompleteDistance, previous) << "level " << r.Id;
        previous = r.CompleteDistance;
    }
    EXPECT_EQ(LevelDistanceTable::valueList.front().Id, 1);
}
