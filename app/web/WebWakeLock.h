// Keeps a phone's screen on while a run is under way: from the first touch
// that starts the level until the level is passed, and never while a result
// form shows or the game is paused (a hidden page). The page's script holds
// the browser's screen wake lock (web/shell.html); this says when it is wanted.
#pragma once

#include "engine/core/Component.h"
#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"

#include <array>

namespace curlwood {

class WebWakeLock : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    /// Whether a run is under way with nothing in front of it.
    bool Wanted() const { return running && !resultShown && !paused; }

private:
    void OnGameReady(void* sender, const game::OnGameReadyEventArgs& e);
    void OnGameStarted(void* sender, const game::OnGameStartedEventArgs& e);
    void OnLevelPassed(void* sender, const game::OnLevelPassedEventArgs& e);
    void OnFormOpened(void* sender, const game::OnFormOpenedEventArgs& e);
    void OnFormClosed(void* sender, const game::OnFormClosedEventArgs& e);

    bool running = false;
    int resultShown = 0;  ///< result forms open (level passed, retry)
    bool paused = false;
    bool told = false;    ///< what the page was last told
    std::array<framework::Subscription, 5> subscriptions;
};

}  // namespace curlwood
