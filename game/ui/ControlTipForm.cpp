/*
 * Accumulates frame time after each opening; the reset to zero gives a reopened instance its full
 * display time again.
 */
#include "game/ui/ControlTipForm.h"

#include "game/ui/FormType.h"
#include "game/ui/UIUtility.h"

namespace game {

void ControlTipForm::OnOpen(const framework::UserData&) {
    timer = 0;
}

void ControlTipForm::OnUpdate(float elapseSeconds, float) {
    timer += elapseSeconds;
    if (timer >= kShowSeconds) UIUtility::CloseForm(FormType::ControlTipForm);
}

}  // namespace game
