// The player's coins: shown on the ready screen and during the run from
// level 2 on, slid away when the run stops and while level 1 is played.
#pragma once

#include "framework/event/EventArgs.h"
#include "framework/ui/UIFormLogic.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class CoinInfoForm : public framework::UIFormLogic {
public:
    /// Holds the coin display.
    engine::RectTransform* coinInfoParent = nullptr;
    engine::Text* coinCountText = nullptr;
    engine::RectTransform* infoShowPoint = nullptr;
    engine::RectTransform* infoHidePoint = nullptr;

    void OnOpen(const framework::UserData& userData) override;
    void OnClose(bool isShutdown, const framework::UserData& userData) override;

    void OnCoinCountUpdated(void* sender, const framework::GameEventArgs& e);
    void OnGameReady(void* sender, const framework::GameEventArgs& e);
    void OnRunStopped(void* sender, const framework::GameEventArgs& e);
    void OnShovelRepair(void* sender, const framework::GameEventArgs& e);

private:
    void MoveInfo(engine::RectTransform* point);
    bool subscribed = false;
};

}  // namespace game
