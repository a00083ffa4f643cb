#include "game/ui/BlackBgForm.h"

#include "engine/ui/Image.h"
#include "tween/Shortcuts.h"
#include "tween/Tweens.h"

namespace game {

void BlackBgForm::OnOpen(const framework::UserData&) {
    engine::Image* image = bgImage;
    if (!image) return;
    tween::Tweens::Kill(image);
    image->color = engine::Color::Clear();
    tween::DOColor([image] { return image->color; }, [image](engine::Color c) { image->color = c; },
                   blackColor, fadeInTime, image)
        .SetTarget(image);
}

void BlackBgForm::OnClose(bool, const framework::UserData&) {
    // A fade cut short by closing must not go on in the closed instance.
    if (bgImage) tween::Tweens::Kill(bgImage);
}

}  // namespace game
