/*
 * Turns a stream of game events into one record of how a run went. Handlers count into the shared
 * data while the flags for ready, started and broken track how far the run has come. Conclude
 * fixes the verdict, after which the handlers ignore further events. Finish then adds the totals
 * of the whole program and names a cause if no verdict was reached. The JSON functions are static
 * and work on any record passed to them.
 */
#include "game/flow/RunSummary.h"

#include "engine/app/FileWrite.h"

#include "engine/core/Engine.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/entities/EntityComponentID.h"
#include "game/shovel/ShovelEntity.h"
#include "engine/ui/Image.h"
#include "game/ui/FormType.h"
#include "game/ui/LevelProgressForm.h"
#include "game/ui/RetryForm.h"
#include "game/ui/UIUtility.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <system_error>

namespace game {

void RunSummary::Start() {
    framework::EventComponent* ev = Framework::Event();
    // A filled first slot means the handlers are already registered, so calling this again does
    // not count events twice.
    if (!ev || subscriptions.front()) return;
    subscriptions = {
        ev->Subscribe<&RunSummary::OnGameReady>(this),
        ev->Subscribe<&RunSummary::OnGameStarted>(this),
        ev->Subscribe<&RunSummary::OnScoreUpdated>(this),
        ev->Subscribe<&RunSummary::OnPickCoin>(this),
        ev->Subscribe<&RunSummary::OnPickCoinFromBonusBox>(this),
        ev->Subscribe<&RunSummary::OnRollGenerated>(this),
        ev->Subscribe<&RunSummary::OnBlockBroken>(this),
        ev->Subscribe<&RunSummary::OnShovelBroken>(this),
        ev->Subscribe<&RunSummary::OnShovelRepair>(this),
        ev->Subscribe<&RunSummary::OnFormOpened>(this),
        ev->Subscribe<&RunSummary::OnLevelPassed>(this),
    };
}

void RunSummary::OnDestroy() {
    // Overwriting the handles with empty ones lets go of the subscriptions, whose handlers are
    // bound to this object.
    subscriptions = {};
}

void RunSummary::OnGameReady(void*, const OnGameReadyEventArgs&) {
    if (result) return;
    // A ready event after the run has started means a reload. With the shovel broken on a wall the
    // cause is "wall"; with it intact, "restart". Returning here keeps the level number of the run
    // that was lost.
    if (started) {
        // The level starts over: the run before it is lost, whatever ended it.
        Conclude(false, broken ? breakCause : "restart");
        return;
    }
    ready = true;
    data.level = CommonUtility::CurrentLevel();
}

void RunSummary::OnGameStarted(void*, const OnGameStartedEventArgs&) {
    // A repeated start event leaves the first start time alone, so the time to pass covers the
    // whole run, revives included.
    if (result || started) return;
    started = true;
    startedAt = engine::Time::TimeSinceStart();
}

void RunSummary::OnScoreUpdated(void*, const OnScoreUpdatedEventArgs& e) {
    // The event carries the total so far, so it replaces the old value, whereas coins below are
    // added up.
    if (!result) data.score = e.totalScore;
}

void RunSummary::OnPickCoin(void*, const OnPickCoinEventArgs&) {
    if (!result) ++data.coins;
}

void RunSummary::OnPickCoinFromBonusBox(void*, const OnPickCoinFromBonusBoxEventArgs& e) {
    if (!result && e.coinCount > 0) data.coins += e.coinCount;
}

void RunSummary::OnRollGenerated(void*, const OnRollGeneratedEventArgs&) {
    if (!result) ++data.rollsThrown;
}

void RunSummary::OnBlockBroken(void*, const OnBlockBrokenEventArgs&) {
    if (!result) ++data.blocksBroken;
}

void RunSummary::OnShovelBroken(void*, const OnShovelBrokenEventArgs&) {
    if (result) return;
    ++data.breaks;
    broken = true;
    // The check that saw the obstacle is the part the broken shovel lost.
    breakCause = "broken";
    // The wall check is looked at first, so a shovel lacking both parts counts as "wall". With no
    // shovel, or with both parts still on it, the cause stays "broken".
    if (ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity()) {
        if (!shovel->ContainComponent(EntityComponentID::ShovelBlockWallCheck))
            breakCause = "wall";
        else if (!shovel->ContainComponent(EntityComponentID::ShovelBlockOnStickCheck))
            breakCause = "block";
    }
}

void RunSummary::OnShovelRepair(void*, const OnShovelRepairEventArgs&) {
    if (result) return;
    ++data.revives;
    // The old cause is left in place; it is read only while the shovel is broken, and the next
    // break overwrites it.
    broken = false;
}

void RunSummary::OnFormOpened(void*, const OnFormOpenedEventArgs& opened) {
    if (result || !broken || opened.openedFormID != FormType::RetryForm) return;
    // The form's offer decides the run: without a revive that will be taken,
    // only the restart is left.
    auto* retry = dynamic_cast<RetryForm*>(opened.openedForm.Get());
    // A form that is already gone or of another type counts as offering no revive. When an offer
    // will be taken, the run stays open until a later event settles it.
    if (!reviveWithAd || !retry || !retry->IsReviveOffered()) Conclude(false, breakCause);
}

void RunSummary::Update() {
    // A negative time means the bar has not been seen full, so the form is looked up only during a
    // run and only until that moment is found.
    if (result || !started || barFullAt >= 0) return;
    auto* form = UIUtility::GetForm<LevelProgressForm>(FormType::LevelProgressForm);
    // The small tolerance absorbs float rounding: a fill of 0.9995 counts as full, 0.998 does not.
    if (form && form->levelProgressImage && form->levelProgressImage->FillAmount() >= 0.999f)
        barFullAt = engine::Time::TimeSinceStart();
}

void RunSummary::OnLevelPassed(void*, const OnLevelPassedEventArgs&) {
    if (result) return;
    data.timeToPass = started ? engine::Time::TimeSinceStart() - startedAt : 0.0;
    if (barFullAt >= 0) data.fullBarToEnd = engine::Time::TimeSinceStart() - barFullAt;
    Conclude(true, "");
}

// Callers check that there is no result yet, so the first verdict stands. Quitting is only
// requested here; the frame and time totals still come from Finish.
void RunSummary::Conclude(bool passed, const std::string& cause) {
    result = true;
    data.passed = passed;
    data.cause = cause;
    if (untilResult)
        if (engine::Engine* e = engine::Engine::Instance()) e->RequestQuit(0);
}

// The totals are stored for every run, but an existing verdict is kept. Otherwise a broken shovel
// decides first, then readiness: a level that became ready but was never touched ends as
// "timeout".
void RunSummary::Finish(uint64_t frames, double gameSeconds, double wallSeconds) {
    data.frames = frames;
    data.gameSeconds = gameSeconds;
    data.wallSeconds = wallSeconds;
    if (result) return;
    data.passed = false;
    // Ended with the shovel still broken (a replay stops where its recording
    // did, at the retry form): failed on what broke it.
    data.cause = broken ? breakCause : ready ? "timeout" : "stuck at start-up";
}

std::string RunSummary::ToJson(const RunSummaryData& d) {
    // The ordered type keeps keys as inserted; the library's default object type would sort them
    // by name.
    nlohmann::ordered_json j;
    j["level"] = d.level;
    j["seed"] = d.seed;
    j["passed"] = d.passed;
    j["cause"] = d.cause;
    // The -1 markers become null for readers. Both branches are wrapped because the conditional
    // operator needs a common type.
    j["time_to_pass"] = d.passed ? nlohmann::ordered_json(d.timeToPass) : nlohmann::ordered_json(nullptr);
    j["full_bar_to_end"] =
        d.passed && d.fullBarToEnd >= 0 ? nlohmann::ordered_json(d.fullBarToEnd) : nlohmann::ordered_json(nullptr);
    j["score"] = d.score;
    j["coins"] = d.coins;
    j["rolls_thrown"] = d.rollsThrown;
    j["blocks_broken"] = d.blocksBroken;
    j["breaks"] = d.breaks;
    j["revives"] = d.revives;
    j["frames"] = d.frames;
    j["game_seconds"] = d.gameSeconds;
    j["wall_seconds"] = d.wallSeconds;
    return j.dump();
}

bool RunSummary::WriteFile(const std::filesystem::path& path, const RunSummaryData& d, std::string& error) {
    // A summary goes where the caller asked or nowhere: no folder is made for it.
    std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    // A bare file name such as "run.json" has an empty parent and means the current folder, so it
    // skips the check. The error code overload returns false where the other would throw.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        error = "cannot write '" + path.string() + "': no folder '" + folder.string() + "'";
        return false;
    }
    engine::FileWriteError why;
    // The temporary name extends the target's own path, which keeps both in one folder and the
    // rename within one file system.
    if (engine::ReplaceFileAtomically(path.string(), path.string() + ".part.", ToJson(d) + "\n", why))
        return true;
    error = "cannot write '" + path.string() + "': " + why.what + ": " + std::strerror(why.err);
    return false;
}

}  // namespace game
