// The full-screen mask, open for the whole game above every other form: a
// black image that fades the screen out and in around level changes, and an
// invisible block image that swallows every touch while an advertisement is
// on screen. While the black mask is up it takes touches too (it is a touch
// target over the whole screen), so nothing below reacts during a reload;
// from the moment it starts to clear, touches go through.
#pragma once

#include "framework/ui/UIFormLogic.h"

namespace engine {
class Image;
}

namespace game {

class MaskForm : public framework::UIFormLogic {
public:
    /// The black mask; enabled exactly while it is visible or fading.
    engine::Image* maskImage = nullptr;
    /// Enabled only to be hit by touches.
    engine::Image* blockImage = nullptr;

    /// Opens transparent and letting touches through.
    void OnOpen(const framework::UserData& userData) override;

    /// Turns the screen black over `duration` seconds (at once when 0 or less).
    void EnableBlackMask(float duration);
    /// Clears the screen over `duration` seconds (at once when 0 or less), then disables the mask.
    void DisableBlackMask(float duration);
    void EnableBlock(bool isEnable);

    bool IsBlackMaskEnabled() const;
    bool IsBlockEnabled() const;
};

}  // namespace game
