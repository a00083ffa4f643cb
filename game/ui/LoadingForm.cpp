#include "game/ui/LoadingForm.h"

#include "engine/ui/Image.h"
#include "tween/Shortcuts.h"
#include "tween/Tweens.h"

namespace game {

void LoadingForm::OnOpen(const framework::UserData&) {
    // A reused form starts from an empty bar again.
    tween::Tweens::Kill(this);
    progress = 0;
    if (loadingProgressImage) loadingProgressImage->SetFillAmount(0);
}

void LoadingForm::OnClose(bool, const framework::UserData&) {
    tween::Tweens::Kill(this);
}

void LoadingForm::SetProgress(float value) {
    progress = value;
    engine::Image* image = loadingProgressImage;
    if (!image) return;
    // The newest target wins: a fill still running towards an older one stops where it is.
    tween::Tweens::Kill(this);
    tween::DOFillAmount([image] { return image->FillAmount(); },
                        [image](float v) { image->SetFillAmount(v); }, value, ProgressTweenTime, image)
        .SetTarget(this);
}

}  // namespace game
