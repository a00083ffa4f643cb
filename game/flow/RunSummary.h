// What one run of a level came to, for tools that play levels unattended
// (the balance report). It only listens to the game's events and looks at
// what is on screen — the shovel's parts, the retry form's offer — so it
// counts what a player would see, never how the rules keep their books.
//
// A run is passed when the level-passed event arrives. It is failed when the
// shovel breaks and the run will not be revived: the retry form offers no
// revive, the player is not taking the offer, or the level simply starts over.
// A run that never reached the ready state is "stuck at start-up"; one still
// going when the frames ran out is a "timeout".
#pragma once

#include "engine/core/Component.h"
#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace game {

struct RunSummaryData {
    int level = 0;
    uint32_t seed = 0;
    bool passed = false;
    std::string cause;       ///< empty while under way or when passed: "wall", "block", "timeout", ...
    double timeToPass = -1;  ///< game seconds from the first touch to the pass; -1 when not passed
    /// Game seconds from the progress bar first drawn full to the pass; -1
    /// when not passed, or passed without the bar ever full.
    double fullBarToEnd = -1;
    int score = 0;
    int coins = 0;  ///< picked on the way and from the bonus boxes
    int rollsThrown = 0;
    int blocksBroken = 0;
    int breaks = 0;   ///< times the shovel broke
    int revives = 0;  ///< times it was repaired and played on
    uint64_t frames = 0;
    double gameSeconds = 0;  ///< game time simulated, start-up included
    double wallSeconds = 0;
};

class RunSummary : public engine::Behaviour {
public:
    /// Ends the program (exit status 0) as soon as the run is passed or failed.
    bool untilResult = false;
    /// The player takes a revive when one is offered (read from the bot's own setting).
    bool reviveWithAd = false;

    const RunSummaryData& Data() const { return data; }
    /// The run was passed or failed (later events no longer count).
    bool HasResult() const { return result; }
    /// True once the level was ready to play.
    bool Ready() const { return ready; }

    void SetSeed(uint32_t seed) { data.seed = seed; }
    /// Closes the record at the program's end: a run without a result gets
    /// its cause from how far it came.
    void Finish(uint64_t frames, double gameSeconds, double wallSeconds);

    /// One JSON object, keys in a fixed order.
    static std::string ToJson(const RunSummaryData& data);
    /// Writes `data` as JSON to `path` through a temporary file renamed into
    /// place, so a reader never sees half a summary; false with `error` filled.
    static bool WriteFile(const std::filesystem::path& path, const RunSummaryData& data, std::string& error);

    void Start() override;
    /// Watches the progress bar as drawn, for the moment it is first full.
    void Update() override;
    void OnDestroy() override;

private:
    void OnGameReady(void* sender, const OnGameReadyEventArgs& e);
    void OnGameStarted(void* sender, const OnGameStartedEventArgs& e);
    void OnScoreUpdated(void* sender, const OnScoreUpdatedEventArgs& e);
    void OnPickCoin(void* sender, const OnPickCoinEventArgs& e);
    void OnPickCoinFromBonusBox(void* sender, const OnPickCoinFromBonusBoxEventArgs& e);
    void OnRollGenerated(void* sender, const OnRollGeneratedEventArgs& e);
    void OnBlockBroken(void* sender, const OnBlockBrokenEventArgs& e);
    void OnShovelBroken(void* sender, const OnShovelBrokenEventArgs& e);
    void OnShovelRepair(void* sender, const OnShovelRepairEventArgs& e);
    void OnFormOpened(void* sender, const OnFormOpenedEventArgs& e);
    void OnLevelPassed(void* sender, const OnLevelPassedEventArgs& e);
    void Conclude(bool passed, const std::string& cause);

    RunSummaryData data;
    bool ready = false;
    bool started = false;
    bool broken = false;  ///< broken and not yet repaired
    bool result = false;
    double startedAt = 0;
    double barFullAt = -1;
    std::string breakCause;
    std::array<framework::Subscription, 11> subscriptions;
};

}  // namespace game
