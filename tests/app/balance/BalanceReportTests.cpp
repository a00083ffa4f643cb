// The report's files: the CSV table, the per-level figures and the HTML page.
#include "app/balance/BalanceCsv.h"
#include "app/balance/BalanceHtml.h"
#include "app/balance/BalanceStats.h"
#include "app/balance/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace balance;
namespace fs = std::filesystem;

namespace {

// Breaks, revives, cause and the full-bar wait stay at RunResult's defaults, so a test that needs
// one sets it on the returned value. The default wait is what gives the empty last CSV field.
RunResult Passed(int level, uint32_t seed, double time, int score) {
    RunResult r;
    r.level = level;
    r.seed = seed;
    r.passed = true;
    r.timeToPass = time;
    r.score = score;
    r.coins = 10;
    r.rollsThrown = 12;
    r.gameSeconds = time + 1;
    return r;
}

// Goes through RunResult::Failed, so the figures not set here are the ones the tool itself gives a
// failed run. The single break feeds the breaks column in the CSV rows and the mean in the
// per-level test.
RunResult Failed(int level, uint32_t seed, const std::string& cause, int score) {
    RunResult r = RunResult::Failed(level, seed, cause);
    r.score = score;
    r.breaks = 1;
    return r;
}

// getline drops each newline and yields no extra empty line after a final one, so "a\nb\n" gives
// two lines and the size can be compared with a row count.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(BalanceCsvTest, OneRowPerRunWithAHeader) {
    // A passed run with each optional figure filled in. Its time has three decimals on purpose:
    // 57.456 must come out as 57.46, rounded and not cut.
    RunResult revived = Passed(3, 7, 57.456, 2985);
    revived.blocksBroken = 2;
    revived.breaks = 1;
    revived.revives = 1;
    revived.fullBarToEnd = 11.25;
    std::vector<RunResult> runs = {Passed(1, 1, 47.4, 807), revived, Failed(4, 2, "wall", 300),
                                   Failed(5, 9, "stuck at start-up", 0), Failed(6, 1, "odd, \"quoted\"", 0)};
    // Five runs must give six lines, the header and one row each, in the order the runs were
    // passed in.
    std::vector<std::string> lines = Lines(BalanceCsv::Text(runs));
    ASSERT_EQ(lines.size(), runs.size() + 1);
    EXPECT_EQ(lines[0],
              "level,seed,passed,cause,time_to_pass,score,coins,rolls_thrown,blocks_broken,breaks,revives,"
              "full_bar_to_end");
    EXPECT_EQ(lines[1], "1,1,1,,47.40,807,10,12,0,0,0,");  // the bar never seen full
    EXPECT_EQ(lines[2], "3,7,1,,57.46,2985,10,12,2,1,1,11.25");
    EXPECT_EQ(lines[3], "4,2,0,wall,,300,0,0,0,1,0,");  // no time for a failed run
    EXPECT_EQ(lines[4], "5,9,0,stuck at start-up,,0,0,0,0,1,0,");
    // A cause holding a comma or quotes is wrapped in quotes and its inner quotes are doubled.
    // Without that, the comma would shift each later column by one.
    EXPECT_EQ(lines[5], "6,1,0,\"odd, \"\"quoted\"\"\",,0,0,0,0,1,0,");
    // No runs still give the header line, so a reader can tell an empty table from a damaged one.
    EXPECT_EQ(Lines(BalanceCsv::Text({})), std::vector<std::string>{BalanceCsv::Header()});
}

TEST(BalanceCsvTest, WritesWholeFilesAndSaysWhyNot) {
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    fs::path dir = fs::temp_directory_path() / ("balance-csv-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error, text;
    ASSERT_TRUE(BalanceCsv::Write(dir / "balance.csv", {Passed(2, 1, 50, 1780)}, error)) << error;
    ASSERT_TRUE(TextFile::Read(dir / "balance.csv", text, error)) << error;
    EXPECT_EQ(Lines(text).size(), 2u);
    // After a successful write only the final name may exist. A leftover .part file would show
    // that the write did not finish cleanly.
    EXPECT_FALSE(fs::exists(dir / "balance.csv.part"));

    // The parent folder does not exist, and Write must report that instead of creating it. The
    // empty run list leaves the path as the only reason to fail.
    EXPECT_FALSE(BalanceCsv::Write(dir / "missing" / "balance.csv", {}, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(TextFile::Read(dir / "missing.csv", text, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    fs::remove_all(dir);
}

TEST(BalanceStatsTest, SpreadAndPassRatePerLevel) {
    // Wanted figures run count, min, q1, median, q3, max, mean. Quartiles are interpolated at q *
    // (n - 1) in the sorted values: for 1, 2, 3, 4 the first quartile sits at 0.25 * 3 = 0.75,
    // giving 1.75. The input 4, 1, 3, 2 shows that the order given does not matter, and an empty
    // input gives zeros.
    struct Case {
        std::vector<double> values;
        Spread want;
    } cases[] = {
        {{}, {0, 0, 0, 0, 0, 0, 0}},
        {{5}, {1, 5, 5, 5, 5, 5, 5}},
        {{4, 1, 3, 2}, {4, 1, 1.75, 2.5, 3.25, 4, 2.5}},
        {{10, 20, 30, 40, 50}, {5, 10, 20, 30, 40, 50, 30}},
    };
    for (const Case& c : cases) {
        Spread s = Spread::Of(c.values);
        EXPECT_EQ(s.count, c.want.count);
        EXPECT_DOUBLE_EQ(s.min, c.want.min);
        EXPECT_DOUBLE_EQ(s.q1, c.want.q1);
        EXPECT_DOUBLE_EQ(s.median, c.want.median);
        EXPECT_DOUBLE_EQ(s.q3, c.want.q3);
        EXPECT_DOUBLE_EQ(s.max, c.want.max);
        EXPECT_DOUBLE_EQ(s.mean, c.want.mean);
    }

    // Levels are mixed and level 2 comes first, so PerLevel has to group the runs and sort the
    // levels itself. Level 1 never passes, which covers a level without a single time.
    std::vector<RunResult> runs = {Passed(2, 1, 40, 100),    Failed(1, 1, "wall", 50),
                                   Passed(2, 2, 60, 300),    Failed(2, 3, "block", 20),
                                   Failed(1, 2, "wall", 70), Failed(1, 3, "hang", 0)};
    std::vector<LevelStats> stats = BalanceStats::PerLevel(runs);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].level, 1);
    EXPECT_EQ(stats[0].runs, 3);
    EXPECT_EQ(stats[0].passed, 0);
    // Failed runs add no time, so a level nobody passed has an empty spread and not one full of
    // negative times.
    EXPECT_EQ(stats[0].timeToPass.count, 0);
    EXPECT_EQ(stats[0].causes, (std::map<std::string, int>{{"hang", 1}, {"wall", 2}}));
    EXPECT_EQ(stats[1].passed, 2);
    EXPECT_NEAR(stats[1].PassRate(), 2.0 / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(stats[1].timeToPass.median, 50);  // passed runs only
    // Level 2 scores are 100, 300 and 20, so the median is 100. With the failed run left out it
    // would be 200.
    EXPECT_DOUBLE_EQ(stats[1].score.median, 100);      // every run
    // Of level 2's three runs only the failed one has a break, hence one third.
    EXPECT_DOUBLE_EQ(stats[1].breaksMean, 1.0 / 3.0);
}

// The search resumes one character after each hit, so overlapping matches would be counted too.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(BalanceHtmlTest, ASelfContainedPageWithFourChartsAndATable) {
    // One cause carries markup, to show that it is escaped on the page, and one is a crash with no
    // replay kept.
    std::vector<RunResult> runs = {Passed(1, 1, 47, 800), Passed(1, 2, 52, 900),
                                   Failed(2, 1, "<b>wall</b>", 10), Failed(2, 2, "crash", 0)};
    // Only this run has a replay, so level 2 seed 1 is the only one whose replay file the page may
    // name.
    runs[2].replayKept = true;
    BalanceReportInfo info;
    info.plannedRuns = 4;
    info.jobs = 2;
    info.gameSeconds = 200;
    info.speedTotal = 400;
    info.speedPerCore = 210;
    std::string page = BalanceHtml::Page(runs, info);
    // rfind from position 0 can match only at the very start, which makes this a test of the
    // page's prefix.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<title>Curlwood level balance</title>"), std::string::npos);
    EXPECT_EQ(Count(page, "<svg viewBox"), 4u);
    for (const char* chart : {"Pass rate per level", "Time to pass per level",
                              "Seconds from a full bar to the level's end", "Score per level"})
        EXPECT_NE(page.find(std::string("<h2>") + chart + "</h2>"), std::string::npos) << chart;
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("http://"), page.find("http://www.w3.org/2000/svg"));  // the SVG namespace only
    EXPECT_EQ(page.find("https://"), std::string::npos);
    EXPECT_NE(page.find("<table>"), std::string::npos);
    EXPECT_EQ(Count(page, "<tbody><tr"), 1u);
    EXPECT_NE(page.find("Never passed by the bot: level 2."), std::string::npos);
    // Text from a worker is never markup.
    EXPECT_EQ(page.find("<b>wall"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;wall&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(page.find("replays/level2-seed1.txt"), std::string::npos);
    EXPECT_EQ(page.find("replays/level1-seed1.txt"), std::string::npos);
    EXPECT_EQ(page.find("replays/level2-seed2.txt"), std::string::npos);  // a crash left none
    EXPECT_NE(page.find("level 2 seed 2 crash <small>(no replay)</small>"), std::string::npos);
    EXPECT_NE(page.find("210&#215;"), std::string::npos);
    // Four runs were planned and four are given, and interrupted is unset, so the page must not
    // claim an early stop.
    EXPECT_EQ(page.find("Stopped early"), std::string::npos);

    info.interrupted = true;
    info.plannedRuns = 10;
    // The 4 is the number of runs passed in and the 10 is plannedRuns from the info.
    EXPECT_NE(BalanceHtml::Page(runs, info).find("Stopped early: 4 of 10 runs finished"), std::string::npos);
    // Nothing finished at all still makes a page.
    std::string empty = BalanceHtml::Page({}, info);
    // The charts are drawn with no data behind them, and the closing tag shows that the page was
    // built to its end.
    EXPECT_EQ(Count(empty, "<svg viewBox"), 4u);
    EXPECT_NE(empty.find("</html>"), std::string::npos);
}

}  // namespace
