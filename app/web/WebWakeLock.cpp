/*
 * Follows the game's events to know whether a run is under way, and tells the page's script when
 * the wish to keep the screen awake changes. The event handlers only alter the state; Update
 * compares the result with what was last told and calls the page on a difference.
 */
#include "app/web/WebWakeLock.h"

#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/ui/FormType.h"

#include <emscripten/emscripten.h>

namespace curlwood {

namespace {

// clang-format off
EM_JS(void, TellPageAwake, (int on), {
    if (Module['curlwoodWantAwake']) Module['curlwoodWantAwake'](on != 0);
});
// clang-format on

bool IsResultForm(int id) {
    return id == game::FormType::LevelPassedForm || id == game::FormType::RetryForm;
}

}  // namespace

void WebWakeLock::Start() {
    auto* ev = game::Framework::Event();
    if (!ev || subscriptions.front()) return;
    subscriptions = {
        ev->Subscribe<&WebWakeLock::OnGameReady>(this),
        ev->Subscribe<&WebWakeLock::OnGameStarted>(this),
        ev->Subscribe<&WebWakeLock::OnLevelPassed>(this),
        ev->Subscribe<&WebWakeLock::OnFormOpened>(this),
        ev->Subscribe<&WebWakeLock::OnFormClosed>(this),
    };
}

void WebWakeLock::OnDestroy() {
    subscriptions = {};
    // Withdraws a standing request here, since no later Update of this component would.
    if (told) TellPageAwake(0);
    told = false;
}

void WebWakeLock::Update() {
    if (Wanted() == told) return;
    told = Wanted();
    TellPageAwake(told ? 1 : 0);
}

void WebWakeLock::OnApplicationPause(bool isPaused) {
    paused = isPaused;
    Update();  // at once: a hidden page runs no more frames to say it
}

// A level ready and waiting for its first touch is no run yet.
void WebWakeLock::OnGameReady(void*, const game::OnGameReadyEventArgs&) {
    running = false;
    // Counting afresh keeps a close event that never came from blocking the next run.
    resultShown = 0;
}

void WebWakeLock::OnGameStarted(void*, const game::OnGameStartedEventArgs&) {
    running = true;
}

void WebWakeLock::OnLevelPassed(void*, const game::OnLevelPassedEventArgs&) {
    running = false;
}

void WebWakeLock::OnFormOpened(void*, const game::OnFormOpenedEventArgs& e) {
    if (IsResultForm(e.openedFormID)) ++resultShown;
}

void WebWakeLock::OnFormClosed(void*, const game::OnFormClosedEventArgs& e) {
    // Without the guard, a form closing after OnGameReady reset the count would take it to -1,
    // which Wanted() reads as a form still showing.
    if (IsResultForm(e.closedFormId) && resultShown > 0) --resultShown;
}

}  // namespace curlwood
