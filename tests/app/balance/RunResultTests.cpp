// A worker's summary as the tool reads it: good ones, and garbage that must
// not pass for a result.
#include "app/balance/RunResult.h"

#include <gtest/gtest.h>

using namespace balance;

namespace {

// A complete, valid summary that the tests below edit by searching for exact pieces of it.
// Changing its spelling, spacing or values breaks those searches, and a replace at a position that
// was not found throws. It leaves out full_bar_to_end so that the missing field is covered too.
const char* kPassed =
    R"({"level":3,"seed":7,"passed":true,"cause":"","time_to_pass":57.5,"score":2985,"coins":35,)"
    R"("rolls_thrown":18,"blocks_broken":1,"breaks":1,"revives":1,"frames":3526,"game_seconds":58.7,)"
    R"("wall_seconds":0.49})";

TEST(RunResultTest, ReadsPassedAndFailedSummaries) {
    RunResult r;
    std::string error;
    ASSERT_TRUE(RunResult::FromSummary(kPassed, r, error)) << error;
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.seed, 7u);
    EXPECT_TRUE(r.passed);
    EXPECT_EQ(r.cause, "");
    EXPECT_DOUBLE_EQ(r.timeToPass, 57.5);
    EXPECT_EQ(r.score, 2985);
    EXPECT_EQ(r.coins, 35);
    EXPECT_EQ(r.rollsThrown, 18);
    EXPECT_EQ(r.blocksBroken, 1);
    EXPECT_EQ(r.breaks, 1);
    EXPECT_EQ(r.revives, 1);
    EXPECT_EQ(r.frames, 3526u);
    EXPECT_DOUBLE_EQ(r.gameSeconds, 58.7);
    EXPECT_DOUBLE_EQ(r.workerSeconds, 0.49);
    EXPECT_EQ(r.fullBarToEnd, -1) << "an older worker's summary says nothing of the bar";

    // The wait from a full bar to the end: read when given, unknown when null, refused when no time.
    const std::pair<const char*, double> bars[] = {{"9.25", 9.25}, {"null", -1}};
    for (auto [text, seconds] : bars) {
        std::string withBar = std::string(kPassed);
        // The field goes in just before the score, right after time_to_pass, with its own leading
        // comma, so the text remains valid JSON.
        withBar.insert(withBar.find(",\"score\""), std::string(",\"full_bar_to_end\":") + text);
        // A fresh result for each text, so a wait read in one round cannot stand in for the next.
        RunResult b;
        ASSERT_TRUE(RunResult::FromSummary(withBar, b, error)) << error;
        EXPECT_DOUBLE_EQ(b.fullBarToEnd, seconds) << text;
    }
    std::string badBar = std::string(kPassed);
    // Unknown is kept as -1 in the result but written as null in a summary, so a negative number
    // in the text is an error and not another way to say unknown.
    badBar.insert(badBar.find(",\"score\""), ",\"full_bar_to_end\":-3");
    EXPECT_FALSE(RunResult::FromSummary(badBar, r, error));
    EXPECT_NE(error.find("full_bar_to_end"), std::string::npos) << error;

    const char* failed =
        R"({"level":4,"seed":1,"passed":false,"cause":"wall","time_to_pass":null,"score":120,"coins":2,)"
        R"("rolls_thrown":3,"blocks_broken":0,"breaks":1,"revives":0,"frames":900,"game_seconds":15,)"
        R"("wall_seconds":0.1})";
    // r still holds the passed run, so the flag, the cause and the 57.5 seconds must all be
    // overwritten. A null time is accepted here because the run failed.
    ASSERT_TRUE(RunResult::FromSummary(failed, r, error)) << error;
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.cause, "wall");
    EXPECT_LT(r.timeToPass, 0);
}

TEST(RunResultTest, RefusesGarbageAndLeavesTheResultAlone) {
    std::string passed = kPassed;
    // Each call edits a fresh copy of the good summary, so a case differs from a valid one in a
    // single place and the error can be pinned to it.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string s = passed;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // The cases go from text that is no JSON object to wrong types, values out of range and a
    // missing field. The seed 99999999999 is over the 32-bit limit of 4294967295, and a null time
    // is refused because this run passed.
    struct Case {
        std::string text;
        const char* errorPart;
    } cases[] = {
        {"", "not a JSON object"},
        {"{\"level\":3", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {"\x89PNG\r\n", "not a JSON object"},
        {with("\"level\":3", "\"level\":\"3\""), "\"level\""},
        {with("\"level\":3", "\"level\":-1"), "\"level\" is out of range"},
        {with("\"seed\":7", "\"seed\":99999999999"), "\"seed\" is out of range"},
        {with("\"passed\":true", "\"passed\":1"), "\"passed\""},
        {with("\"cause\":\"\"", "\"cause\":5"), "\"cause\""},
        {with("\"time_to_pass\":57.5", "\"time_to_pass\":null"), "\"time_to_pass\""},
        {with("\"time_to_pass\":57.5", "\"time_to_pass\":-2"), "\"time_to_pass\" is not a time"},
        {with("\"coins\":35", "\"coins\":-3"), "\"coins\" is out of range"},
        {with("\"breaks\":1,", ""), "\"breaks\" is missing"},
        {with("\"game_seconds\":58.7", "\"game_seconds\":\"a\""), "\"game_seconds\""},
    };
    for (const Case& c : cases) {
        RunResult r;
        // No case contains a level of 99. In the coins case the level, 3, is valid and comes
        // earlier in the text, so a parser that filled the result as it went would be caught.
        r.level = 99;
        std::string error;
        EXPECT_FALSE(RunResult::FromSummary(c.text, r, error)) << c.text;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(r.level, 99);
    }
}

TEST(RunResultTest, AFailureWithoutACauseIsNamedAndAPassKeepsNone) {
    RunResult r;
    std::string error;
    std::string text = kPassed;
    // 13 is the length of "passed":true with its quotes. Only the flag changes, so the run fails
    // with an empty cause, which must become "unknown".
    text.replace(text.find("\"passed\":true"), 13, "\"passed\":false");
    ASSERT_TRUE(RunResult::FromSummary(text, r, error)) << error;
    EXPECT_EQ(r.cause, "unknown");

    text = kPassed;
    // The opposite mix: a passed run that names a cause is accepted, but the cause is dropped.
    text.replace(text.find("\"cause\":\"\""), 10, "\"cause\":\"wall\"");
    ASSERT_TRUE(RunResult::FromSummary(text, r, error)) << error;
    EXPECT_EQ(r.cause, "");
}

}  // namespace
