#include "game/ui/MaskForm.h"

#include "engine/ui/Image.h"
#include "tween/Shortcuts.h"
#include "tween/Tweens.h"

namespace game {

namespace {
// The getter supplies the start colour, so a fade that replaces a half-finished one goes on from
// the colour on screen without a jump.
tween::Tween FadeTo(engine::Image* image, engine::Color colour, float duration) {
    return tween::DOColor([image] { return image->color; }, [image](engine::Color c) { image->color = c; },
                          colour, duration, image)
        .SetEase(tween::Ease::Linear)
        .SetTarget(image);
}
}  // namespace

void MaskForm::OnOpen(const framework::UserData&) {
    // A duration of 0 takes the immediate branch, so a reused form does not open with a leftover
    // mask or fade.
    DisableBlackMask(0);
    if (blockImage) blockImage->SetEnabled(false);
}

void MaskForm::EnableBlackMask(float duration) {
    engine::Image* image = maskImage;
    if (!image) return;
    // The latest call wins: a fade still running the other way stops where it is.
    tween::Tweens::Kill(image);
    image->SetEnabled(true);
    image->raycastTarget = true;
    if (duration > 0)
        FadeTo(image, engine::Color::Black(), duration);
    else
        image->color = engine::Color::Black();
}

void MaskForm::DisableBlackMask(float duration) {
    engine::Image* image = maskImage;
    if (!image) return;
    tween::Tweens::Kill(image);
    // The game below is ready once the mask starts to clear: the fade is for
    // the eye only, and a touch made during it belongs to the game.
    image->raycastTarget = false;
    if (duration > 0) {
        FadeTo(image, engine::Color::Clear(), duration).OnComplete([image] { image->SetEnabled(false); });
    } else {
        image->color = engine::Color::Clear();
        image->SetEnabled(false);
    }
}

void MaskForm::EnableBlock(bool isEnable) {
    if (blockImage) blockImage->SetEnabled(isEnable);
}

bool MaskForm::IsBlackMaskEnabled() const {
    return maskImage && maskImage->Enabled();
}

bool MaskForm::IsBlockEnabled() const {
    return blockImage && blockImage->Enabled();
}

}  // namespace game
