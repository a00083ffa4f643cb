// The run summary as an observer of the game's events: what a passed, failed,
// revived or unfinished run adds up to, and its JSON file.
#include "game/flow/RunSummary.h"

#include "engine/core/GameObject.h"
#include "game/ui/FormType.h"
#include "tests/support/GameWorld.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace game;
namespace fs = std::filesystem;

// Feeds hand-made sequences of game events to a RunSummary component and checks the totals and
// verdict it arrives at, without playing a level. Observer() puts the component into the running
// world, and the small helpers then send one event per frame, so each has been delivered before
// the next line runs. A run ends through an event such as a pass, or through Finish() when the
// frames run out. The last test needs no events: it hands a filled RunSummaryData straight to the
// JSON writer.
class RunSummaryTest : public curlwood::test::GameFixture {
public:
    // The settings are in place before the one frame stepped here. The returned pointer does not
    // own the component, which lives as long as its game object.
    RunSummary* Observer(bool untilResult = false, bool reviveWithAd = false) {
        auto* summary = engine::GameObject::Create("RunSummary")->AddComponent<RunSummary>();
        summary->untilResult = untilResult;
        summary->reviveWithAd = reviveWithAd;
        summary->SetSeed(9);
        StepFrames(1);
        return summary;
    }
    /// Fires and delivers one event.
    void Send(framework::GameEventArgs* e) {
        // Fire alone does not deliver; the step does. Each Send therefore also adds one frame to
        // the run's measured time.
        Framework::Event()->Fire(nullptr, e);
        StepFrames(1);
    }
    void Ready() { Send(OnGameReadyEventArgs::Create()); }
    void Started() { Send(OnGameStartedEventArgs::Create()); }
    void Broken() { Send(OnShovelBrokenEventArgs::Create(nullptr)); }
    void RetryFormOpened() { Send(OnFormOpenedEventArgs::Create(nullptr, FormType::RetryForm)); }
};

TEST_F(RunSummaryTest, APassedRunCountsWhatHappenedOnTheWay) {
    RunSummary* summary = Observer();
    Ready();
    Started();
    Send(OnPickCoinEventArgs::Create());
    Send(OnPickCoinEventArgs::Create());
    // A bonus box counts by its amount, so the coins come to 1 + 1 + 5 = 7.
    Send(OnPickCoinFromBonusBoxEventArgs::Create(5));
    Send(OnScoreUpdatedEventArgs::Create(50, 50));
    // The second number is the running total: 50, then 50 + 70 = 120.
    Send(OnScoreUpdatedEventArgs::Create(70, 120));
    Send(OnRollGeneratedEventArgs::Create(nullptr));
    Send(OnBlockBrokenEventArgs::Create({0, 0, 3}));
    StepSeconds(2);
    // Nine frames pass from the start to here besides the two seconds: one for Started, seven for
    // the events after it and one for this pass.
    Send(OnLevelPassedEventArgs::Create());
    ASSERT_TRUE(summary->HasResult());
    // Events after the result belong to the next run.
    Send(OnPickCoinEventArgs::Create());
    // If these two late events were counted, the coins would be 8 and the score 10 in the checks
    // below.
    Send(OnScoreUpdatedEventArgs::Create(10, 10));

    const RunSummaryData& d = summary->Data();
    EXPECT_TRUE(d.passed);
    EXPECT_EQ(d.cause, "");
    EXPECT_EQ(d.seed, 9u);
    EXPECT_EQ(d.coins, 7);
    EXPECT_EQ(d.score, 120);
    EXPECT_EQ(d.rollsThrown, 1);
    EXPECT_EQ(d.blocksBroken, 1);
    EXPECT_EQ(d.breaks, 0);
    // From the first touch (Started) to the pass: the nine delivery frames and two seconds.
    EXPECT_NEAR(d.timeToPass, 2.0 + 9 * curlwood::test::kStep, 2 * curlwood::test::kStep);
    // Without untilResult, reaching a result leaves the program running.
    EXPECT_FALSE(engine->QuitRequested());
}

TEST_F(RunSummaryTest, HowABrokenShovelEndsTheRun) {
    struct Case {
        const char* name;
        bool reviveWithAd;
        std::function<void(RunSummaryTest&)> after;  ///< what follows the break
        bool passed;
        const char* cause;
        int breaks, revives;
    } cases[] = {
        {"the retry form without a revive taken", false, [](RunSummaryTest& t) { t.RetryFormOpened(); },
         false, "broken", 1, 0},
        {"a revive that is not on offer", true, [](RunSummaryTest& t) { t.RetryFormOpened(); }, false,
         "broken", 1, 0},
        {"the level starting over", true, [](RunSummaryTest& t) { t.Ready(); }, false, "broken", 1, 0},
        {"revived, then passed", true,
         [](RunSummaryTest& t) {
             // The repair event is what counts as a revive; the earlier break stays in the total,
             // hence 1 and 1.
             t.Send(OnShovelRepairEventArgs::Create(nullptr));
             t.Send(OnLevelPassedEventArgs::Create());
         },
         true, "", 1, 1},
        {"revived, broken again, restarted", true,
         [](RunSummaryTest& t) {
             t.Send(OnShovelRepairEventArgs::Create(nullptr));
             // The second break raises breaks to 2 while revives stays at 1, and the level
             // becoming ready again then settles the run as failed.
             t.Broken();
             t.Ready();
         },
         false, "broken", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSummary* summary = Observer(true, c.reviveWithAd);
        Ready();
        Started();
        Broken();
        // A break alone settles nothing, with or without reviveWithAd, since a repair may still
        // follow; the next event decides.
        EXPECT_FALSE(summary->HasResult());
        c.after(*this);
        ASSERT_TRUE(summary->HasResult());
        EXPECT_EQ(summary->Data().passed, c.passed);
        EXPECT_EQ(summary->Data().cause, c.cause);
        EXPECT_EQ(summary->Data().breaks, c.breaks);
        EXPECT_EQ(summary->Data().revives, c.revives);
        // --until-result: the program ends with the result.
        EXPECT_TRUE(engine->QuitRequested());
        // Removed at once so that the next case's events reach only its own observer. The summary
        // pointer is dead after this.
        engine::Object::DestroyImmediate(summary->gameObject());
    }
}

TEST_F(RunSummaryTest, AnUnfinishedRunIsATimeoutOrStuckAtStartUp) {
    RunSummary* summary = Observer();
    // No ready event was heard, so the run never got past start-up and the cause says so, whatever
    // the frame count.
    summary->Finish(600, 10.0, 0.1);
    EXPECT_FALSE(summary->Data().passed);
    EXPECT_EQ(summary->Data().cause, "stuck at start-up");

    summary = Observer();
    Ready();
    Started();
    // Ready and started but neither passed nor broken, so running out of frames is a timeout. The
    // first two numbers come back as frames and gameSeconds.
    summary->Finish(36000, 600.0, 3.0);
    EXPECT_EQ(summary->Data().cause, "timeout");
    EXPECT_EQ(summary->Data().frames, 36000u);
    EXPECT_DOUBLE_EQ(summary->Data().gameSeconds, 600.0);
    EXPECT_FALSE(engine->QuitRequested());

    // Frames ran out while the revive was still on offer: failed on the break.
    summary = Observer(false, true);
    Ready();
    Started();
    Broken();
    RetryFormOpened();
    summary->Finish(2000, 33.0, 0.2);
    // The break outranks the frame limit: the cause is "broken", not "timeout".
    EXPECT_EQ(summary->Data().cause, "broken");
}

TEST_F(RunSummaryTest, WritesOneJsonObjectOrSaysWhyNot) {
    RunSummaryData d;
    d.level = 3;
    d.seed = 7;
    d.passed = true;
    d.timeToPass = 57.5;
    d.score = 2985;
    d.revives = 1;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("run-summary-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(RunSummary::WriteFile(dir / "s.json", d, error)) << error;
    std::ifstream in(dir / "s.json");
    nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["level"], 3);
    EXPECT_EQ(j["passed"], true);
    // 57.5 has an exact binary form, so it can be compared for equality after the trip through
    // text.
    EXPECT_EQ(j["time_to_pass"], 57.5);
    EXPECT_EQ(j["revives"], 1);
    for (const char* key : {"seed", "cause", "score", "coins", "rolls_thrown", "blocks_broken", "breaks",
                            "frames", "game_seconds", "wall_seconds"})
        EXPECT_TRUE(j.contains(key)) << key;
    // The .part name must be gone after a successful write, leaving just the finished file.
    EXPECT_FALSE(fs::exists(dir / "s.json.part"));

    d.passed = false;
    // timeToPass still holds 57.5 here; a failed run writes null regardless, so a reader cannot
    // mistake it for a passing time.
    EXPECT_TRUE(nlohmann::json::parse(RunSummary::ToJson(d))["time_to_pass"].is_null());
    // The folder "no" was never created, and WriteFile reports that through its return value and
    // the error text instead of making it.
    EXPECT_FALSE(RunSummary::WriteFile(dir / "no" / "s.json", d, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace
