/*
 * Shows or hides the title when a level gets ready and closes the form once a run starts. Both
 * steps act through the title's scale, and the closing goes through UIUtility with the form type
 * rather than through this object. The subscriptions last from OnOpen to OnClose.
 */
#include "game/ui/TitleForm.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/ui/FormType.h"
#include "game/ui/UIUtility.h"
#include "tween/Shortcuts.h"

namespace game {

void TitleForm::OnOpen(const framework::UserData&) {
    auto* ev = Framework::Event();
    if (!ev || subscriptions.front()) return;
    subscriptions = {
        ev->Subscribe<&TitleForm::OnGameReady>(this),
        ev->Subscribe<&TitleForm::OnGameStarted>(this),
    };
}

void TitleForm::OnClose(bool, const framework::UserData&) {
    subscriptions = {};
}

void TitleForm::OnGameReady(void*, const OnGameReadyEventArgs&) {
    if (!titleRectTransform) return;
    // The first level is played without the ready-screen extras.
    float scale = CommonUtility::CurrentLevel() == 1 ? 0.0f : 1.0f;
    // At scale 0 the title is invisible but the form stays open and subscribed, so the
    // game-started event still closes it.
    titleRectTransform->transform()->SetLocalScale(engine::Vector3(scale));
}

void TitleForm::OnGameStarted(void*, const OnGameStartedEventArgs&) {
    if (!titleRectTransform) {
        UIUtility::CloseForm(FormType::TitleForm);
        return;
    }
    // The form closes only when the shrink has ended; closing it at once would cut the animation
    // off. The callback captures nothing, so it does not depend on this object.
    tween::DOScale(titleRectTransform->transform(), 0.0f, scaleDownDuration).OnComplete([] {
        UIUtility::CloseForm(FormType::TitleForm);
    });
}

}  // namespace game
