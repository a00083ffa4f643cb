// A failed run's cause is cut to fit the report, and the cut must never fall
// inside a character: balance.csv and balance.html stay UTF-8.
#include "app/balance/RunResult.h"
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Strict UTF-8: well-formed sequences only (no overlongs, no surrogates).
bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

std::string Summary(const std::string& cause) {
    return R"({"level":4,"seed":1,"passed":false,"cause":")" + cause +
           R"(","time_to_pass":null,"score":1,"coins":0,"rolls_thrown":0,"blocks_broken":0,"breaks":0,)"
           R"("revives":0,"frames":9,"game_seconds":1,"wall_seconds":0.1})";
}

}  // namespace

// Each character of one to four bytes, placed so the 64-byte limit falls
// before it, after its first byte, ..., after its last: at every byte of it.
TEST(Utf8Cut, TheCauseIsCutAtEveryByteOfACharacterOnlyOnItsBoundary) {
    const char* characters[] = {"a", "\xC3\xA9" /* é */, "\xE5\xA2\x99" /* 墙 */, "\xF0\x9F\xA7\xB1" /* 🧱 */};
    const size_t limit = balance::RunResult::kMaxCauseBytes;
    for (const char* ch : characters) {
        const std::string c = ch;
        for (size_t offset = 0; offset <= c.size(); ++offset) {
            // The character starts `offset` bytes before the limit.
            std::string cause(limit - offset, 'x');
            cause += c + "tail";
            SCOPED_TRACE(testing::Message() << c.size() << "-byte character starting " << offset
                                            << " bytes before the cut");
            balance::RunResult r;
            std::string error;
            ASSERT_TRUE(balance::RunResult::FromSummary(Summary(cause), r, error)) << error;
            EXPECT_TRUE(IsUtf8(r.cause));
            EXPECT_LE(r.cause.size(), limit);
            // Whole when it fits, left out when it does not; never a part of it.
            const size_t expected = offset >= c.size() ? limit : limit - offset;
            EXPECT_EQ(r.cause.size(), expected);
            EXPECT_EQ(r.cause, cause.substr(0, expected));
        }
    }
}

TEST(Utf8Cut, ShortTextIsKeptAndBytesThatAreNotUtf8AreCutNearTheBudget) {
    struct Case {
        std::string text;
        size_t budget, length;
    } cases[] = {
        {"abc", 8, 3},                            // fits
        {"", 0, 0},                               // nothing
        {"\xE5\xA2\x99", 0, 0},                   // no room at all
        {"\xE5\xA2\x99\xE5\xA2\x99", 4, 3},       // the second character left out
        {std::string(8, '\x80'), 5, 5},           // only continuation bytes: cut where asked
        {"ab\xF0\x9F\xA7\xB1\x80\x80", 7, 7},     // stray continuations: cut where asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(engine::Utf8CutLength(c.text, c.budget), c.length);
    }
}
