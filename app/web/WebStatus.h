// The page's status lines: one line each on the browser's console, prefixed
// "curlwood: ", saying what a watcher of the page (a person, the browser
// test) wants to know: the save that was read, the game ready, a roll
// started and thrown, a save that reached lasting storage, frame times.
// It reads only the game's events and public state.
#pragma once

#include "engine/core/Component.h"
#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"

#include <array>
#include <cstdint>

namespace curlwood {

class WebStatus : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// "paused" when the page is hidden, "resumed" when it shows again.
    void OnApplicationPause(bool paused) override;

    /// Listens to the writers of the data folder and to its copies out:
    /// every write asks for a copy, and a copy that covers a save prints it.
    static void WatchDataFolder();

    /// True once the game has said it is ready the first time (its start-up done).
    static bool StartedUp();

private:
    void OnGameReady(void* sender, const game::OnGameReadyEventArgs& e);
    void OnRollStartGenerate(void* sender, const game::OnRollStartGenerateEventArgs& e);
    void OnRollGenerated(void* sender, const game::OnRollGeneratedEventArgs& e);

    bool loadedPrinted = false;
    std::array<framework::Subscription, 3> subscriptions;
};

/// Frame times of the page: `Add` after every frame; every `kFrames` frames
/// it prints the stats line.
class FrameStats {
public:
    static constexpr int kFrames = 120;
    /// `frameMs`: the frame's own time; `drawMs`: the part of it spent
    /// drawing; `nowMs`: the page clock at its start.
    void Add(double frameMs, double drawMs, double nowMs);

private:
    uint64_t frames = 0;
    int inWindow = 0;
    double sumMs = 0, maxMs = 0;
    double stepSumMs = 0, stepMaxMs = 0;  ///< the frame less its drawing
    double windowStartMs = -1;
};

}  // namespace curlwood
