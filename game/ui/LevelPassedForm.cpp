/*
 * Runs the pop-in of the title and next button on opening, and passes a press of the button to the
 * callback that came with the open parameter. OnInit connects the button, OnOpen stores the
 * parameter before it starts the pops, and OnClose stops them. GetNextButtonScreenPosition stands
 * apart from this path and only reads the layout.
 */
#include "game/ui/LevelPassedForm.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SoundUtility.h"
#include "tween/Shortcuts.h"

namespace game {

namespace {
constexpr float kPopSeconds = 0.3f;

// The kill comes first, since an older scale tween on the same transform would write against the
// new one. OutBack carries the scale a little past 1 before it settles there.
void PopIn(engine::Transform* t) {
    tween::Tweens::Kill(t);
    t->SetLocalScale(engine::Vector3(0.0f));
    tween::DOScale(t, 1.0f, kPopSeconds).SetEase(tween::Ease::OutBack);
}
}  // namespace

void LevelPassedForm::OnInit(const framework::UserData&) {
    // Connected here and not in OnOpen, where each reopening would add one more listener and a
    // single press would then call the callback several times.
    if (nextButton)
        nextButton->onClick.AddListener([this] {
            SoundUtility::PlayEffect(SoundEffect::UIClick);
            OnClickNextButton();
        });
}

void LevelPassedForm::OnOpen(const framework::UserData& userData) {
    // The pointer form of any_cast gives null instead of throwing when the data is empty or of
    // another type.
    if (auto* p = std::any_cast<OpenParameter>(&userData)) openParameter = *p;
    if (titleRectTransform) PopIn(titleRectTransform->transform());
    if (nextButton) PopIn(nextButton->transform());
}

void LevelPassedForm::OnClose(bool, const framework::UserData&) {
    // A pop cut short by closing must not go on in the hidden instance.
    if (titleRectTransform) tween::Tweens::Kill(titleRectTransform->transform());
    if (nextButton) tween::Tweens::Kill(nextButton->transform());
}

void LevelPassedForm::OnClickNextButton() {
    // Copied first: the callback may close this form and replace the parameter.
    if (!openParameter || !openParameter->onClickNext) return;
    auto onClickNext = openParameter->onClickNext;
    onClickNext();
}

bool LevelPassedForm::GetNextButtonScreenPosition(engine::Vector2& out) const {
    if (!nextButton || !nextButton->gameObject()->ActiveInHierarchy()) return false;
    auto* rect = nextButton->gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    engine::Rect r = rect->ScreenRect();
    // An empty rectangle has no point to press. `out` is written only on success, so after false
    // the caller still has its old value.
    if (r.width <= 0 || r.height <= 0) return false;
    out = r.Center();
    return true;
}

}  // namespace game
