// The loading screen: a bar that fills as the start-up stages finish. The
// game procedure moves it on and closes the form when loading is done.
#pragma once

#include "framework/ui/UIFormLogic.h"

namespace engine {
class Image;
}

namespace game {

class LoadingForm : public framework::UIFormLogic {
public:
    /// A filled image whose fill amount (0..1) is the visible progress.
    engine::Image* loadingProgressImage = nullptr;

    /// Seconds the bar takes to reach a new value.
    static constexpr float ProgressTweenTime = 0.2f;

    void OnOpen(const framework::UserData& userData) override;
    void OnClose(bool isShutdown, const framework::UserData& userData) override;
    /// Fills the bar from where it stands to `progress` (0..1) over ProgressTweenTime.
    void SetProgress(float progress);
    /// The value the bar is filling to (0 after opening).
    float Progress() const { return progress; }

private:
    float progress = 0;
};

}  // namespace game
