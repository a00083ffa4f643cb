/*
 * Slides the coin display between a shown and a hidden point as game events arrive, and keeps its
 * number up to date. Opening subscribes the handlers and closing removes them, with one flag
 * keeping the two in step. The count comes from two sources: the event's own arguments while it
 * changes, and CommonUtility when a level becomes ready. All movement goes through MoveInfo, which
 * the handlers call with the point to head for.
 */
#include "game/ui/CoinInfoForm.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "tween/Shortcuts.h"

#include <string>

namespace game {

using framework::EventHandler;

namespace {
constexpr float kMoveSeconds = 0.3f;
}

void CoinInfoForm::OnOpen(const framework::UserData&) {
    auto* ev = Framework::Event();
    // A second opening without a close between stops here, so no handler is registered twice.
    if (!ev || subscribed) return;
    ev->Subscribe(GameEventID::OnCoinCountUpdated,
                  EventHandler::Bind<&CoinInfoForm::OnCoinCountUpdated>(this));
    ev->Subscribe(GameEventID::OnGameReady, EventHandler::Bind<&CoinInfoForm::OnGameReady>(this));
    // Passing the level and breaking the shovel share one handler, since both simply slide the
    // display away.
    ev->Subscribe(GameEventID::OnLevelPassed, EventHandler::Bind<&CoinInfoForm::OnRunStopped>(this));
    ev->Subscribe(GameEventID::OnShovelBroken, EventHandler::Bind<&CoinInfoForm::OnRunStopped>(this));
    ev->Subscribe(GameEventID::OnShovelRepair, EventHandler::Bind<&CoinInfoForm::OnShovelRepair>(this));
    subscribed = true;
}

void CoinInfoForm::OnClose(bool, const framework::UserData&) {
    auto* ev = Framework::Event();
    if (!ev || !subscribed) return;
    // Bind is given the same method and object as in OnOpen, which is how the registration is
    // matched. A subscription added there needs its counterpart here.
    ev->Unsubscribe(GameEventID::OnCoinCountUpdated,
                    EventHandler::Bind<&CoinInfoForm::OnCoinCountUpdated>(this));
    ev->Unsubscribe(GameEventID::OnGameReady, EventHandler::Bind<&CoinInfoForm::OnGameReady>(this));
    ev->Unsubscribe(GameEventID::OnLevelPassed, EventHandler::Bind<&CoinInfoForm::OnRunStopped>(this));
    ev->Unsubscribe(GameEventID::OnShovelBroken, EventHandler::Bind<&CoinInfoForm::OnRunStopped>(this));
    ev->Unsubscribe(GameEventID::OnShovelRepair, EventHandler::Bind<&CoinInfoForm::OnShovelRepair>(this));
    subscribed = false;
}

void CoinInfoForm::OnCoinCountUpdated(void*, const framework::GameEventArgs& e) {
    // The cast is unchecked and relies on this handler being subscribed to OnCoinCountUpdated
    // alone.
    auto& args = static_cast<const OnCoinCountUpdatedEventArgs&>(e);
    if (coinCountText) coinCountText->SetText(std::to_string(args.coinCount));
}

void CoinInfoForm::OnGameReady(void*, const framework::GameEventArgs&) {
    if (CommonUtility::CurrentLevel() == 1) {
        MoveInfo(infoHidePoint);
        return;
    }
    if (coinCountText) coinCountText->SetText(std::to_string(CommonUtility::CoinCount()));
    MoveInfo(infoShowPoint);
}

void CoinInfoForm::OnRunStopped(void*, const framework::GameEventArgs&) {
    MoveInfo(infoHidePoint);
}

void CoinInfoForm::OnShovelRepair(void*, const framework::GameEventArgs&) {
    MoveInfo(infoShowPoint);
}

void CoinInfoForm::MoveInfo(engine::RectTransform* point) {
    if (!coinInfoParent || !point) return;
    // The target is the point's position at the moment of the call; moving the point afterwards
    // does not redirect a slide already under way.
    tween::DOMove(coinInfoParent->transform(), point->transform()->Position(), kMoveSeconds);
}

}  // namespace game
