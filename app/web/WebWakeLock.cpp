#include "app/web/WebWakeLock.h"

#include "framework/event/EventComponent.h"
#include "framework/event/EventHandler.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/GameEventID.h"
#include "game/ui/FormType.h"

#include <emscripten/emscripten.h>

namespace curlwood {

using framework::EventHandler;
using game::GameEventID;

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
    Listen(true);
}

void WebWakeLock::OnDestroy() {
    Listen(false);
    if (told) TellPageAwake(0);
    told = false;
}

void WebWakeLock::Listen(bool on) {
    if (subscribed == on) return;
    auto* ev = game::Framework::Event();
    if (!ev) return;
    subscribed = on;
    auto change = [&](int id, EventHandler h) {
        if (on)
            ev->Subscribe(id, h);
        else
            ev->Unsubscribe(id, h);
    };
    change(GameEventID::OnGameReady, EventHandler::Bind<&WebWakeLock::OnGameReady>(this));
    change(GameEventID::OnGameStarted, EventHandler::Bind<&WebWakeLock::OnGameStarted>(this));
    change(GameEventID::OnLevelPassed, EventHandler::Bind<&WebWakeLock::OnLevelPassed>(this));
    change(GameEventID::OnFormOpened, EventHandler::Bind<&WebWakeLock::OnFormOpened>(this));
    change(GameEventID::OnFormClosed, EventHandler::Bind<&WebWakeLock::OnFormClosed>(this));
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
void WebWakeLock::OnGameReady(void*, const framework::GameEventArgs&) {
    running = false;
    resultShown = 0;
}

void WebWakeLock::OnGameStarted(void*, const framework::GameEventArgs&) {
    running = true;
}

void WebWakeLock::OnLevelPassed(void*, const framework::GameEventArgs&) {
    running = false;
}

void WebWakeLock::OnFormOpened(void*, const framework::GameEventArgs& e) {
    const auto* args = dynamic_cast<const game::OnFormOpenedEventArgs*>(&e);
    if (args && IsResultForm(args->openedFormID)) ++resultShown;
}

void WebWakeLock::OnFormClosed(void*, const framework::GameEventArgs& e) {
    const auto* args = dynamic_cast<const game::OnFormClosedEventArgs*>(&e);
    if (args && IsResultForm(args->closedFormId) && resultShown > 0) --resultShown;
}

}  // namespace curlwood
