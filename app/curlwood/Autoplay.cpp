#include "app/curlwood/Autoplay.h"

#include "engine/core/Engine.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"

namespace curlwood {

using framework::EventHandler;

void Autoplay::Start() {
    if (auto* ev = game::Framework::Event()) {
        ev->Subscribe(game::GameEventID::OnGameReady, EventHandler::Bind<&Autoplay::OnGameReady>(this));
        subscribed_ = true;
    }
}

void Autoplay::OnDestroy() {
    if (subscribed_)
        if (auto* ev = game::Framework::Event())
            ev->Unsubscribe(game::GameEventID::OnGameReady, EventHandler::Bind<&Autoplay::OnGameReady>(this));
    subscribed_ = false;
}

void Autoplay::OnGameReady(void*, const framework::GameEventArgs&) {
    ready_ = true;
    down_ = false;
    clock_ = 0;
}

void Autoplay::Update() {
    auto* ev = game::Framework::Event();
    if (!ev) return;
    // The test procedure counts as started from the first moment and has no
    // OnGameReady: its shovel's arrival is the signal.
    if (!ready_ && game::CommonUtility::IsGameStarted() && game::CommonUtility::GetCurrentShovelEntity()) {
        ready_ = true;
        down_ = false;
        clock_ = 0;
    }
    if (!ready_) return;
    clock_ += engine::Time::DeltaTime();
    if (!down_ && clock_ >= liftSeconds) {
        down_ = true;
        clock_ = 0;
        ev->Fire(this, game::OnPlayerTouchDownEventArgs::Create());
    } else if (down_ && clock_ >= holdSeconds) {
        down_ = false;
        clock_ = 0;
        ev->Fire(this, game::OnPlayerTouchUpEventArgs::Create());
    }
}

}  // namespace curlwood
