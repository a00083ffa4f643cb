// The game's title on the ready screen; it shrinks away and closes the form
// when the first run starts. Level 1 starts without it.
#pragma once

#include "framework/event/Subscription.h"
#include "framework/ui/UIFormLogic.h"
#include "game/core/GameEventArgs.h"

#include <array>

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

    void OnGameReady(void* sender, const OnGameReadyEventArgs& e);
    void OnGameStarted(void* sender, const OnGameStartedEventArgs& e);

private:
    std::array<framework::Subscription, 2> subscriptions;
};

}  // namespace game
