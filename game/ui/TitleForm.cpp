/*
 * Sets the title's visibility by level when the game is ready, then shrinks it at game start and
 * closes its own form once the shrinking is done. Both steps are event handlers, subscribed on
 * open and released on close.
 */
#include "game/ui/TitleForm.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventID.h"
#include "game/ui/FormType.h"
#include "game/ui/UIUtility.h"
#include "tween/Shortcuts.h"

namespace game {

using framework::EventHandler;

void TitleForm::OnOpen(const framework::UserData&) {
    auto* ev = Framework::Event();
    if (!ev || subscribed) return;
    ev->Subscribe(GameEventID::OnGameReady, EventHandler::Bind<&TitleForm::OnGameReady>(this));
    ev->Subscribe(GameEventID::OnGameStarted, EventHandler::Bind<&TitleForm::OnGameStarted>(this));
    subscribed = true;
}

void TitleForm::OnClose(bool, const framework::UserData&) {
    auto* ev = Framework::Event();
    if (!ev || !subscribed) return;
    ev->Unsubscribe(GameEventID::OnGameReady, EventHandler::Bind<&TitleForm::OnGameReady>(this));
    ev->Unsubscribe(GameEventID::OnGameStarted, EventHandler::Bind<&TitleForm::OnGameStarted>(this));
    subscribed = false;
}

void TitleForm::OnGameReady(void*, const framework::GameEventArgs&) {
    if (!titleRectTransform) return;
    // The first level is played without the ready-screen extras.
    float scale = CommonUtility::CurrentLevel() == 1 ? 0.0f : 1.0f;
    // Set directly, without a tween. Level 1 gives scale 0, which hides the title while its form
    // stays open; level 2 gives 1 and restores it.
    titleRectTransform->transform()->SetLocalScale(engine::Vector3(scale));
}

void TitleForm::OnGameStarted(void*, const framework::GameEventArgs&) {
    // With no title there is no tween whose completion could close the form, so it is closed here.
    if (!titleRectTransform) {
        UIUtility::CloseForm(FormType::TitleForm);
        return;
    }
    // The completion captures nothing and closes by form type, so it does not depend on this
    // object still being alive.
    tween::DOScale(titleRectTransform->transform(), 0.0f, scaleDownDuration).OnComplete([] {
        UIUtility::CloseForm(FormType::TitleForm);
    });
}

}  // namespace game
