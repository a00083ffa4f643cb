// A level table with no usable row says twice what happened: why the rows
// were refused, and that every level now uses the fallback distance.
#include "engine/core/Log.h"
#include "game/data/LevelDistanceTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace game;
using engine::LogCapture;
using engine::LogLevel;
using Row = LevelDistanceTable::Value;

namespace {

// The count is independent of the rows, so File(2, {}) is a 4-byte file that promises two rows and
// holds none.
std::string File(int32_t count, const std::vector<Row>& rows) {
    std::string out;
    auto put = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(static_cast<uint32_t>(count));
    for (const Row& r : rows) {
        put(static_cast<uint32_t>(r.Id));
        uint32_t bits;
        std::memcpy(&bits, &r.CompleteDistance, 4);
        put(bits);
    }
    return out;
}

class LevelTableNoRowsTest : public ::testing::Test {
protected:
    // The table is static, so a sound row is put back for whatever test runs next.
    void TearDown() override { LevelDistanceTable::Parse(File(1, {{1, 100}})); }
};

}  // namespace

TEST_F(LevelTableNoRowsTest, BothTheReasonAndTheFallbackAreReported) {
    const char* kFallback = "LevelDistance table: no rows; every level uses 100 units";
    // The bad row is at index 0 but has Id 4, so its message must tell position and Id apart.
    // Infinity is greater than zero, so a comparison with zero alone would let it through.
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"too short", "ab", "LevelDistance table: the file is 2 bytes long, too short to hold its row count"},
        {"no rows promised", File(0, {}), "LevelDistance table: the file says it holds 0 rows"},
        {"rows promised, none there", File(2, {}), "promises 2 rows but holds only 0 complete ones"},
        {"only a bad distance", File(1, {{4, -1}}), "row 0 (Id 4) has distance -1, not a positive number"},
        {"only a distance that is not a number", File(1, {{4, std::numeric_limits<float>::infinity()}}),
         "not a positive number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the count of two from adding up across the loop.
        LogCapture log;
        LevelDistanceTable::Parse(c.bytes);
        EXPECT_TRUE(LevelDistanceTable::valueList.empty());
        EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error));
        EXPECT_TRUE(log.Contains(kFallback, LogLevel::Error));
        // Exactly two: one error for the reason and one for the fallback, with neither repeated.
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    // a table with one sound row among bad ones names only the bad ones
    LogCapture log;
    // Id 1 is refused and Id 2 stays, so the list is not empty and the fallback message must not
    // appear.
    LevelDistanceTable::Parse(File(2, {{1, -1}, {2, 50}}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(log.Contains("no rows", LogLevel::Error));
}
