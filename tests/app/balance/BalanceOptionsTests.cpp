// The level ranges designers type and the rest of curlwood-balance's command line.
#include "app/balance/BalanceOptions.h"
#include "app/balance/LevelRange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace balance;

namespace {

// Drives the level-range parser and the command-line parser through tables of accepted and refused
// inputs. An accepted input is compared by value; a refused one must return failure with a message
// that holds a given fragment, so wording outside that fragment can change freely. The range cases
// call the parser directly, while the option cases go through a helper that puts a program name in
// front as a shell would. The two levels meet in --levels, whose refusals carry the range parser's
// own text behind the option name.
struct RangeCase {
    const char* text;
    std::vector<int> levels;  ///< empty: refused
    const char* errorPart;    ///< in the message when refused
};

TEST(LevelRangeTest, ParsesListsAndRangesAndRefusesBadOnes) {
    const RangeCase cases[] = {
        {"1-30",
         {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30},
         ""},
        {"3", {3}, ""},
        {"1,4-6", {1, 4, 5, 6}, ""},
        {" 6 , 2-3 ,2", {2, 3, 6}, ""},  // spaces, order and repeats do not matter
        {"7-7", {7}, ""},
        {"", {}, "no levels"},
        {"  ", {}, "no levels"},
        {"0", {}, "from 1 to"},
        {"5-3", {}, "runs backwards (write 3-5)"},
        {"a", {}, "\"a\" is not a level"},
        {"1-", {}, "\"1-\" is not a level"},
        {"-3", {}, "\"-3\" is not a level"},
        {"1,,2", {}, "empty level between commas"},
        {"1,", {}, "empty level between commas"},
        {"2.5", {}, "\"2.5\" is not a level"},
        {"1-2-3", {}, "is not a level"},
        {"1-2000000", {}, "from 1 to 1000000"},
        {"99999999999", {}, "is not a level"},
    };
    for (const RangeCase& c : cases) {
        // The 42 appears in no expected list, so it exposes both kinds of mistake: a refused range
        // that clears or half fills the list, and an accepted one that appends, where "3" would
        // give 42, 3 instead of 3.
        std::vector<int> levels = {42};
        std::string error;
        bool ok = LevelRange::Parse(c.text, levels, error);
        // An empty expected list selects the refusal checks, so a row cannot describe a range that
        // is accepted and yields no levels.
        if (c.levels.empty()) {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << ": " << error;
            EXPECT_EQ(levels, std::vector<int>{42}) << c.text << ": a refused range leaves the list alone";
        } else {
            EXPECT_TRUE(ok) << c.text << ": " << error;
            EXPECT_EQ(levels, c.levels) << c.text;
        }
    }
}

// Takes the arguments by value because the program name is inserted at index 0, which argv parsing
// skips. Two arguments therefore arrive with a count of 3.
std::optional<BalanceOptions> Parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "curlwood-balance");
    return BalanceOptions::Parse(static_cast<int>(args.size()), args.data(), error);
}

TEST(BalanceOptionsTest, ReadsEveryOptionAndKeepsDefaults) {
    std::string error;
    auto o = Parse({"--levels", "1,4-6", "--out", "dir"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->levels, (std::vector<int>{1, 4, 5, 6}));
    EXPECT_EQ(o->out, "dir");
    EXPECT_EQ(o->runs, 20);
    // Zero stands for "not given": typing --jobs 0 is refused in the next test, so the default
    // cannot be confused with a user's choice.
    EXPECT_EQ(o->jobs, 0);
    EXPECT_EQ(o->seedBase, 1u);
    EXPECT_EQ(o->framesLimit, 36000);
    // Without --timeout the limit comes to 660. The second command line shows that a given value
    // replaces this sum outright: 1.5 stays 1.5.
    EXPECT_DOUBLE_EQ(o->WorkerTimeout(), 60.0 + 600.0);

    o = Parse(
        {"--levels", "2", "--runs", "3", "--out", "o", "--jobs", "2", "--seed-base", "100", "--frames-limit",
         "600", "--timeout", "1.5", "--worker", "/bin/fake", "--no-progress", "--assets", "my/assets"},
        error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->runs, 3);
    EXPECT_EQ(o->jobs, 2);
    EXPECT_EQ(o->seedBase, 100u);
    EXPECT_EQ(o->framesLimit, 600);
    EXPECT_DOUBLE_EQ(o->WorkerTimeout(), 1.5);
    EXPECT_EQ(o->worker, "/bin/fake");
    EXPECT_EQ(o->assets, "my/assets");
    EXPECT_FALSE(o->progress);

    // Help has to succeed without --levels and --out, which are otherwise required.
    o = Parse({"--help"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->help);
}

// Most rows start from a valid command line and spoil one thing, so the message can be tied to it.
// The largest 32-bit seed with two runs would need seed 4294967296. The range 1-100000 is within
// the level limit, but times 100 runs it makes ten million, so the product is what gets refused.
// The "nan" row matters because a NaN compares false with everything and would slip through a
// plain "not above zero" test.
TEST(BalanceOptionsTest, RefusesBadCommandLinesWithAClearMessage) {
    struct Case {
        std::vector<const char*> args;
        const char* errorPart;
    } cases[] = {
        {{"--out", "o"}, "--levels is missing"},
        {{"--levels", "1-2"}, "--out is missing"},
        {{"--levels", "3-1", "--out", "o"}, "--levels: \"3-1\" runs backwards"},
        {{"--levels", "1", "--out", "o", "--runs", "0"}, "--runs takes a whole number"},
        {{"--levels", "1", "--out", "o", "--runs", "x"}, "not 'x'"},
        {{"--levels", "1", "--out", "o", "--jobs", "0"}, "--jobs takes"},
        {{"--levels", "1", "--out", "o", "--seed-base", "-1"}, "--seed-base takes"},
        {{"--levels", "1", "--out", "o", "--seed-base", "4294967295", "--runs", "2"},
         "past the largest seed"},
        {{"--levels", "1", "--out", "o", "--frames-limit", "0"}, "--frames-limit takes"},
        {{"--levels", "1", "--out", "o", "--timeout", "0"}, "--timeout takes"},
        {{"--levels", "1", "--out", "o", "--timeout", "nan"}, "--timeout takes"},
        {{"--levels", "1", "--out"}, "--out needs a value"},
        {{"--levels", "1", "--out", "o", "--fast"}, "unknown option '--fast'"},
        {{"--levels", "1-100000", "--runs", "100", "--out", "o"}, "more than a million runs"},
    };
    for (const Case& c : cases) {
        // A fresh string for each row keeps an earlier row's message from satisfying this one.
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.errorPart;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << "got: " << error;
    }
}

}  // namespace
