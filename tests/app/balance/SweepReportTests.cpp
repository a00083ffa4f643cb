// Sweeps, difficulty targets and shard merges of the balance report.
#include "app/balance/BalanceCsv.h"
#include "app/balance/BalanceHtml.h"
#include "app/balance/BalanceOptions.h"
#include "app/balance/Report.h"
#include "app/balance/Sweep.h"
#include "app/balance/Targets.h"
#include "app/balance/TextFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using namespace balance;
namespace fs = std::filesystem;

namespace {

// Keeps flag, time and cause consistent: a failed run gets a time of -1 and the cause "wall",
// whatever time was passed in.
RunResult Run(int level, uint32_t seed, int variant, bool passed, double time, int score) {
    RunResult r;
    r.level = level;
    r.seed = seed;
    r.variant = variant;
    r.passed = passed;
    r.timeToPass = passed ? time : -1;
    r.cause = passed ? "" : "wall";
    r.score = score;
    r.gameSeconds = 10;
    return r;
}

// A folder of its own for one test, removed when the object goes out of scope, including when a
// failed ASSERT returns from the test early.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "curlwood-balance-XXXXXX").string();
        // mkdtemp replaces the X's inside the string's own buffer, so pattern holds the real name
        // only after the call. If it fails, the path is empty.
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(SweepTest, ValuesSplitOutsideBracketsAndQuotes) {
    // Commas inside brackets or quotes belong to the value: [0,2,9],[0,3,9] is two values, not
    // six. Quotes stay part of the value, and the field is everything before the equals sign.
    struct Case {
        const char* text;
        std::string field;
        std::vector<std::string> values;
    } cases[] = {
        {"Setting/Shovel.asset:moveSpeed=4,5,6", "Setting/Shovel.asset:moveSpeed", {"4", "5", "6"}},
        {"Setting/Shovel.asset:throwVelocity=[0,2,9],[0,3,9]",
         "Setting/Shovel.asset:throwVelocity",
         {"[0,2,9]", "[0,3,9]"}},
        {R"(Setting/X.asset:name="a,b",c)", "Setting/X.asset:name", {R"("a,b")", "c"}},
        {"Table/LevelDistance.bytes:3.CompleteDistance=80",
         "Table/LevelDistance.bytes:3.CompleteDistance",
         {"80"}},
    };
    for (const Case& c : cases) {
        Sweep s;
        std::string error;
        ASSERT_TRUE(Sweep::Parse(c.text, s, error)) << c.text << ": " << error;
        EXPECT_EQ(s.field, c.field);
        EXPECT_EQ(s.values, c.values) << c.text;
    }
    // In turn: no file before the field, an empty value, the same value twice, a bracket never
    // closed, and no field name after the colon.
    for (const char* bad :
         {"moveSpeed=4,5", "Setting/Shovel.asset:moveSpeed=4,,5", "Setting/Shovel.asset:moveSpeed=4,4",
          "Setting/Shovel.asset:throwVelocity=[0,2", "Setting/Shovel.asset:=4"}) {
        Sweep s;
        std::string error;
        EXPECT_FALSE(Sweep::Parse(bad, s, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(SweepTest, TwoSweepsAreCrossedTheFirstChangingSlowest) {
    std::vector<Sweep> sweeps(2);
    std::string error;
    ASSERT_TRUE(Sweep::Parse("Setting/Shovel.asset:moveSpeed=4,5", sweeps[0], error));
    ASSERT_TRUE(
        Sweep::Parse("Setting/GameSetting.asset:scoreIncreaseTimePerSeconds=10,12,14", sweeps[1], error));
    std::vector<Variant> v = Variants(sweeps);
    // Two values crossed with three make six variants.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].index, 1);
    // The list counts from 0 while index counts from 1. Entry 4 takes value 4 / 3 = 1 of the first
    // sweep, "5", and value 4 % 3 = 1 of the second, "12".
    EXPECT_EQ(v[4].values, (std::vector<std::string>{"5", "12"}));
    // The label keeps only the part after the colon, for people to read, while Sets keeps the file
    // as well.
    EXPECT_EQ(v[4].Label(sweeps), "moveSpeed=5, scoreIncreaseTimePerSeconds=12");
    EXPECT_EQ(v[4].Sets(sweeps),
              (std::vector<std::string>{"Setting/Shovel.asset:moveSpeed=5",
                                        "Setting/GameSetting.asset:scoreIncreaseTimePerSeconds=12"}));
    // Without sweeps there is still one variant to run. Its index 0 sets it apart from swept
    // variants, which start at 1.
    EXPECT_EQ(Variants({}).size(), 1u);
    EXPECT_EQ(Variants({}).front().index, 0);
}

TEST(SweepTest, OptionsTakeSweepsShardsAndMerges) {
    // Shards are numbered from 1 to N, so both 0/4 and 5/4 are refused. Sweeping one field twice
    // is an error even with different values, and a merge refuses --levels because they come from
    // the merged reports.
    struct Case {
        std::vector<const char*> args;
        const char* error;  // empty: accepted
    } cases[] = {
        {{"--levels", "1-3", "--out", "o", "--sweep", "Setting/Shovel.asset:moveSpeed=4,5"}, ""},
        {{"--levels", "1", "--out", "o", "--shard", "2/4"}, ""},
        {{"--merge", "a", "b", "--out", "o"}, ""},
        {{"--levels", "1", "--out", "o", "--shard", "5/4"}, "--shard takes I/N"},
        {{"--levels", "1", "--out", "o", "--shard", "0/4"}, "--shard takes I/N"},
        {{"--levels", "1", "--out", "o", "--sweep", "A:x=1", "--sweep", "A:x=2"}, "swept twice"},
        {{"--levels", "1", "--out", "o", "--sweep", "A:x=1", "--sweep", "B:y=2", "--sweep", "C:z=3"},
         "at most two"},
        {{"--merge", "--out", "o"}, "needs the report folders"},
        {{"--merge", "a", "--levels", "1", "--out", "o"}, "takes its levels"},
    };
    for (const Case& c : cases) {
        // The program name fills the first slot, as in a real command line, so the options begin
        // at index 1.
        std::vector<const char*> argv = {"curlwood-balance"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string error;
        auto o = BalanceOptions::Parse(static_cast<int>(argv.size()), argv.data(), error);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(o) << error;
        } else {
            EXPECT_FALSE(o) << c.args.back();
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(TargetsTest, ReadsTheDesignersTableAndSaysHowFarALevelIsOff) {
    Targets t;
    std::string error;
    // The comment line and the header are skipped, and a pass rate may be a fraction or a
    // percentage: 0.9 and 80% are both read.
    ASSERT_TRUE(
        Targets::Parse("# a gentle rise\nlevel,target_median_time_to_pass,min_pass_rate\n"
                       "1,20,0.9\n2,30,80%\n",
                       t, error))
        << error;
    LevelStats onTarget;
    onTarget.level = 1;
    onTarget.runs = 10;
    onTarget.passed = 10;
    // The median of 19, 21 and 20 is exactly the 20 second target, and ten passes out of ten clear
    // the 0.9 minimum.
    onTarget.timeToPass = Spread::Of({19, 21, 20});
    EXPECT_FALSE(t.Check(onTarget).Off());

    LevelStats slowAndHard = onTarget;
    slowAndHard.level = 2;
    slowAndHard.passed = 6;
    // 36 s against 30 s is 6 s over, and 6 / 30 is 20%. Six passes out of ten give 60%, 20 points
    // short of 80%.
    slowAndHard.timeToPass = Spread::Of({36, 36, 36});
    TargetCheck c = t.Check(slowAndHard);
    EXPECT_TRUE(c.timeOff);
    EXPECT_TRUE(c.passOff);
    EXPECT_EQ(c.Text(*t.For(2), slowAndHard),
              "median 36.0 s is 6.0 s (20.0%) over 30.0 s; pass rate 60% is 20 points under 80%");

    LevelStats fast = onTarget;
    // Too quick counts as off target too: 5 s under 20 s is 25%. The pass rate is fine here, so
    // the text leaves it out.
    fast.timeToPass = Spread::Of({15});
    EXPECT_EQ(t.Check(fast).Text(*t.For(1), fast), "median 15.0 s is 5.0 s (25.0%) under 20.0 s");

    LevelStats never = onTarget;
    never.passed = 0;
    // With no passes there is no median to compare, so the text says "never passed" and quotes the
    // target instead of a difference.
    never.timeToPass = Spread::Of({});
    EXPECT_EQ(t.Check(never).Text(*t.For(1), never),
              "never passed (target median 20.0 s); pass rate 0% is 90 points under 90%");
    LevelStats untargeted = onTarget;
    // The table has no row for level 9, which is reported as having no target and not as being off
    // one.
    untargeted.level = 9;
    EXPECT_FALSE(t.Check(untargeted).hasTarget);

    // In turn: empty text, a missing column, a level that is no number, a time of zero, rates
    // above 1 and above 100%, and one level listed twice.
    for (const char* bad :
         {"", "1,20\n", "x,20,0.9\n", "1,0,0.9\n", "1,20,1.5\n", "1,20,120%\n", "1,20,0.9\n1,25,0.9\n"}) {
        Targets none;
        EXPECT_FALSE(Targets::Parse(bad, none, error)) << bad;
    }
}

TEST(TargetsTest, TheShippedTargetsRiseGently) {
    Targets t;
    std::string error;
    ASSERT_TRUE(Targets::Load(fs::path(CURLWOOD_SOURCE_DIR) / "assets/Balance/targets.csv", t, error))
        << error;
    // Starting from 0 seconds and a rate of 1 lets level 1 go through the same comparisons as the
    // rest: its median need only be positive and its rate at most 1.
    double lastTime = 0, lastRate = 1;
    for (int level = 1; level <= 30; ++level) {
        const LevelTarget* target = t.For(level);
        ASSERT_TRUE(target) << level;
        EXPECT_GT(target->medianTime, lastTime) << level;
        EXPECT_LE(target->minPassRate, lastRate) << level;
        // Level 1 has no level before it. With lastTime at 0 the limit would be 0 and no target
        // could meet it.
        if (level > 1) {
            // Each median must rise by less than a quarter of the one before: after 20 s the next
            // has to be under 25 s.
            EXPECT_LT(target->medianTime - lastTime, lastTime * 0.25) << "a step, not a jump, at " << level;
        }
        lastTime = target->medianTime;
        lastRate = target->minPassRate;
    }
}

// Describes the same run each time apart from the shard numbers, so that Merge can recognise the
// pieces as belonging together. Two levels, two speeds and two seeds make eight rows in all.
ReportRun SweptRun(int shards, int shard) {
    ReportRun run;
    run.levels = {1, 2};
    run.runs = 2;
    run.framesLimit = 1000;
    Sweep s;
    std::string error;
    Sweep::Parse("Setting/Shovel.asset:moveSpeed=4,6", s, error);
    run.sweeps = {s};
    run.shardIndex = shard;
    run.shardCount = shards;
    run.jobs = 1;
    return run;
}

// Ordered by level, then variant, then seed, with a single failure at level 2, variant 1, seed 2.
// The times have more decimals than the CSV keeps, 11.3333 being written as 11.33, so a merge
// works from rounded times.
std::vector<RunResult> AllRuns() {
    std::vector<RunResult> all;
    for (int level : {1, 2})
        for (int variant : {1, 2})
            for (uint32_t seed : {1u, 2u})
                all.push_back(Run(level, seed, variant, !(level == 2 && variant == 1 && seed == 2),
                                  10.0 * level + seed + variant * 0.3333,
                                  100 * level + static_cast<int>(seed)));
    return all;
}

TEST(MergeTest, ShardsMergeIntoTheReportOneRunWrites) {
    TempDir tmp;
    Targets targets;
    std::string error;
    ASSERT_TRUE(Targets::Parse("1,11,0.5\n2,21,0.9\n", targets, error));
    std::vector<RunResult> all = AllRuns();
    ReportRun whole = SweptRun(1, 1);
    // The reference: all eight results written as shard 1 of 1, with the targets applied directly.
    ASSERT_TRUE(Report::Write(tmp.path / "one", all, whole, &targets, error)) << error;
    std::vector<fs::path> shards;
    for (int s = 1; s <= 3; ++s) {
        // Results are dealt out in turn, so the shards hold 3, 3 and 2 rows and each has only part
        // of a level's runs.
        std::vector<RunResult> part;
        for (size_t i = 0; i < all.size(); ++i)
            if (static_cast<int>(i % 3) == s - 1) part.push_back(all[i]);
        fs::path dir = tmp.path / ("shard" + std::to_string(s));
        fs::create_directories(dir);
        // Shards are written without targets. A pass rate needs all of a level's runs, so the
        // merge applies them.
        ASSERT_TRUE(Report::Write(dir, part, SweptRun(3, s), nullptr, error)) << error;
        shards.push_back(dir);
    }
    ReportRun merged;
    int rows = 0;
    // The folders are given as shards 3, 1, 2 to show that the merged order does not follow the
    // arguments.
    ASSERT_TRUE(
        Report::Merge({shards[2], shards[0], shards[1]}, tmp.path / "merged", &targets, merged, rows, error))
        << error;
    EXPECT_EQ(rows, 8);
    std::string one, joined;
    ASSERT_TRUE(TextFile::Read(tmp.path / "one/balance.csv", one, error));
    ASSERT_TRUE(TextFile::Read(tmp.path / "merged/balance.csv", joined, error));
    // The merged table must match the single report byte for byte, with the same row order, number
    // formats and target remarks.
    EXPECT_EQ(joined, one);
    EXPECT_NE(one.find(",off_target\n"), std::string::npos);
    // The failed run: its score is 100 * 2 + 2 = 202 and its speed is 4. Targets are checked per
    // variant: at speed 4 level 2 passed one of two, so 50% is 40 points under 90%. Counting both
    // speeds together would give 75%.
    EXPECT_NE(one.find("2,2,0,wall,,202,0,0,0,0,0,,4,pass rate 50% is 40 points under 90%\n"),
              std::string::npos)
        << one;
    std::string page;
    ASSERT_TRUE(TextFile::Read(tmp.path / "merged/balance.html", page, error));
    EXPECT_NE(page.find("moveSpeed=6"), std::string::npos);
    EXPECT_NE(page.find("class=\"multiples\""), std::string::npos);
    EXPECT_NE(page.find("Difficulty targets"), std::string::npos);

    // Shards that do not make one whole are refused with the reason.
    EXPECT_FALSE(Report::Merge({shards[0], shards[2]}, tmp.path / "m2", nullptr, merged, rows, error));
    // The folders given are shards 1 and 3, and the message counts shards from 1.
    EXPECT_NE(error.find("shard 2 of 3 is missing"), std::string::npos) << error;
    // All three shards are present, but one is given twice. It is refused because its rows would
    // otherwise be counted double.
    EXPECT_FALSE(Report::Merge({shards[0], shards[0], shards[1], shards[2]}, tmp.path / "m3", nullptr, merged,
                               rows, error));
    EXPECT_NE(error.find("are both shard 1"), std::string::npos) << error;
    // This report was written as shard 1 of 1, so it cannot complete a set of three.
    EXPECT_FALSE(Report::Merge({shards[0], tmp.path / "one"}, tmp.path / "m4", nullptr, merged, rows, error));
    EXPECT_NE(error.find("not a shard of the same run"), std::string::npos) << error;
    EXPECT_FALSE(Report::Merge({tmp.path / "nothing"}, tmp.path / "m5", nullptr, merged, rows, error));
    EXPECT_NE(error.find("is not a report of this tool"), std::string::npos) << error;
}

TEST(MergeTest, AForeignColumnOrADamagedRowIsRefused) {
    ReportRun run = SweptRun(1, 1);
    std::vector<RunResult> rows;
    std::string error;
    // A swept run's table has the usual twelve columns plus one per sweep, headed by the sweep's
    // full field name.
    std::string header = std::string(BalanceCsv::Header()) + ",Setting/Shovel.asset:moveSpeed";
    EXPECT_TRUE(Report::ParseCsv(header + "\n1,1,1,,12.50,100,0,0,0,0,0,8.25,6\n", run, rows, error)) << error;
    ASSERT_EQ(rows.size(), 1u);
    // The variant is not stored in the table but worked out from the swept value: 6 is the second
    // of 4 and 6, so this is variant 2.
    EXPECT_EQ(rows[0].variant, 2);
    EXPECT_DOUBLE_EQ(rows[0].timeToPass, 12.5);
    EXPECT_DOUBLE_EQ(rows[0].fullBarToEnd, 8.25);
    // Speed 5 lies between the swept values but is neither of them, so it is refused. Row numbers
    // count the header as row 1, so the first run is row 2. A missing swept column is reported
    // from the header alone, without any rows.
    struct Case {
        std::string text, reason;
    } cases[] = {
        {header + ",mystery\n", "the column 'mystery' is not one this tool reads"},
        {header + "\n1,1,1,,12.50,100,0,0,0,0,0,,5\n", "its swept values are not among the run's"},
        {header + "\n1,1,1,,12.50,100,0,0,0,0\n", "row 2: it has 10 fields"},
        {header + "\n1,1,1,,12.50,100,0,0,0,0,0,soon,6\n", "full_bar_to_end is not a time"},
        {header + "\n1,x,1,,12.50,100,0,0,0,0,0,,4\n", "the seed is not a seed"},
        {std::string(BalanceCsv::Header()) + "\n",
         "the swept column 'Setting/Shovel.asset:moveSpeed' is missing"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Report::ParseCsv(c.text, run, rows, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
