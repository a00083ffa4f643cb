// The player's coins: shown on the ready screen and during the run from
// level 2 on, slid away when the run stops and while level 1 is played.
#pragma once

#include "framework/event/Subscription.h"
#include "engine/core/Math.h"
#include "framework/ui/UIFormLogic.h"
#include "game/core/GameEventArgs.h"

#include <array>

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
    /// The coin picture that punches when a flying coin lands; may be none.
    engine::RectTransform* coinIcon = nullptr;

    /// Where flying coins land, in screen pixels; false without a coin picture or display.
    bool CounterScreenPoint(engine::Vector2& out) const;
    /// A flying coin worth `value` reached the counter: the count rises (never
    /// past the player's total) and the coin picture punches.
    void CoinLanded(int value);
    /// No coin is in the air any more: the counter shows the player's total.
    void CoinsSettled();
    /// The number the counter shows.
    int ShownCount() const { return shownCount; }
    /// Seconds since the last landing punch began; negative when none runs.
    float PunchAge() const { return punchAge; }
    /// How much bigger the coin picture is drawn now (1 when no punch runs).
    float PunchScale() const;
    static constexpr float kPunchSeconds = 0.25f;

    void OnOpen(const framework::UserData& userData) override;
    void OnClose(bool isShutdown, const framework::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    void OnCoinCountUpdated(void* sender, const OnCoinCountUpdatedEventArgs& e);
    void OnGameReady(void* sender, const OnGameReadyEventArgs& e);
    void OnRunStopped(void* sender, const framework::GameEventArgs& e);
    void OnShovelRepair(void* sender, const OnShovelRepairEventArgs& e);

private:
    void MoveInfo(engine::RectTransform* point);
    void ShowCount(int count);
    std::array<framework::Subscription, 5> subscriptions;
    /// The player's total, and what the counter shows while coins are in the air.
    int targetCount = 0;
    int shownCount = 0;
    float punchAge = -1;
};

}  // namespace game
