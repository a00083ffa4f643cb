// "LEVEL: n" and a bar of the distance covered this level. The bar sits in
// its ready place until the run starts (on level 1 it stays there) and
// fills from the level progress system while the run goes on.
#pragma once

#include "framework/event/Subscription.h"
#include "framework/ui/UIFormLogic.h"
#include "game/core/GameEventArgs.h"

#include <array>

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class LevelProgressForm : public framework::UIFormLogic {
public:
    /// Holds the bar and the level text.
    engine::RectTransform* contentRoot = nullptr;
    engine::Image* levelProgressImage = nullptr;
    engine::Text* levelText = nullptr;
    engine::RectTransform* gameReadyContentPoint = nullptr;
    engine::RectTransform* inGameContentPoint = nullptr;

    void OnOpen(const framework::UserData& userData) override;
    void OnClose(bool isShutdown, const framework::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    void OnGameReady(void* sender, const OnGameReadyEventArgs& e);
    void OnGameStarted(void* sender, const OnGameStartedEventArgs& e);
    void OnRunStopped(void* sender, const framework::GameEventArgs& e);
    void OnShovelRepair(void* sender, const OnShovelRepairEventArgs& e);

private:
    void MoveContent(engine::RectTransform* point);
    std::array<framework::Subscription, 5> subscriptions;
};

}  // namespace game
