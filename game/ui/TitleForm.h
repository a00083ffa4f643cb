// The game's title on the ready screen; it shrinks away and closes the form
// when the first run starts. Level 1 starts without it.
#pragma once

#include "framework/event/EventArgs.h"
#include "framework/ui/UIFormLogic.h"

namespace engine {
class RectTransform;
}

namespace game {

class TitleForm : public framework::UIFormLogic {
public:
    engine::RectTransform* titleRectTransform = nullptr;
    /// Seconds the title takes to shrink away at game start.
    float scaleDownDuration = 0.3f;

    void OnOpen(const framework::UserData& userData) override;
    void OnClose(bool isShutdown, const framework::UserData& userData) override;

    void OnGameReady(void* sender, const framework::GameEventArgs& e);
    void OnGameStarted(void* sender, const framework::GameEventArgs& e);

private:
    bool subscribed = false;
};

}  // namespace game
