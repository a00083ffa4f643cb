// The dark backdrop behind the level-passed and retry forms: fades in from
// clear every time it opens.
#pragma once

#include "engine/core/Math.h"
#include "framework/ui/UIFormLogic.h"

namespace engine {
class Image;
}

namespace game {

class BlackBgForm : public framework::UIFormLogic {
public:
    engine::Image* bgImage = nullptr;
    /// The colour the backdrop fades to.
    engine::Color blackColor{0, 0, 0, 0.6f};
    /// Seconds of the fade-in.
    float fadeInTime = 0.5f;

    void OnOpen(const framework::UserData& userData) override;
    void OnClose(bool isShutdown, const framework::UserData& userData) override;
};

}  // namespace game
