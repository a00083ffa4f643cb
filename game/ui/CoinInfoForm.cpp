/*
 * Keeps two numbers, the player's total and the count on show, and lets the second catch up as
 * flying coins land. Total events set the target, landings raise the shown count and start the
 * punch, and settling closes any gap. Run events slide the display between its show and hide
 * points.
 */
#include "game/ui/CoinInfoForm.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/EffectsUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "tween/Shortcuts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {
constexpr float kMoveSeconds = 0.3f;
}

void CoinInfoForm::OnOpen(const framework::UserData&) {
    auto* ev = Framework::Event();
    // The first subscription doubles as the mark of an open form, so a second open without a close
    // does not subscribe twice.
    if (!ev || subscriptions.front()) return;
    subscriptions = {
        ev->Subscribe<&CoinInfoForm::OnCoinCountUpdated>(this),
        ev->Subscribe<&CoinInfoForm::OnGameReady>(this),
        ev->Subscribe<OnLevelPassedEventArgs, &CoinInfoForm::OnRunStopped>(this),
        ev->Subscribe<OnShovelBrokenEventArgs, &CoinInfoForm::OnRunStopped>(this),
        ev->Subscribe<&CoinInfoForm::OnShovelRepair>(this),
    };
}

void CoinInfoForm::OnClose(bool, const framework::UserData&) {
    // Emptying the array also clears that mark, which lets the next OnOpen subscribe again.
    subscriptions = {};
}

void CoinInfoForm::OnCoinCountUpdated(void*, const OnCoinCountUpdatedEventArgs& args) {
    targetCount = args.coinCount;
    // Coins still flying show when they land; a total that fell (or nothing
    // in the air) shows at once.
    if (EffectsUtility::CoinsInFlight() == 0 || targetCount < shownCount) ShowCount(targetCount);
}

void CoinInfoForm::ShowCount(int count) {
    shownCount = count;
    if (coinCountText) coinCountText->SetText(std::to_string(count));
}

void CoinInfoForm::CoinLanded(int value) {
    // With 10 shown, a total of 12 and a coin worth 5, the counter stops at 12. A negative value
    // counts as 0.
    ShowCount(std::min(targetCount, shownCount + std::max(value, 0)));
    punchAge = 0;
}

void CoinInfoForm::CoinsSettled() {
    ShowCount(targetCount);
}

bool CoinInfoForm::CounterScreenPoint(engine::Vector2& out) const {
    engine::RectTransform* at = coinIcon ? coinIcon : coinInfoParent;
    if (!at) return false;
    engine::Rect r = at->ScreenRect();
    // A rect with no width and no height gives no usable landing point, so the caller must choose
    // its own target.
    if (r.width <= 0 && r.height <= 0) return false;
    out = r.Center();
    return true;
}

void CoinInfoForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UIFormLogic::OnUpdate(elapseSeconds, realElapseSeconds);
    if (punchAge < 0) return;
    // The punch itself is drawn by the screen effects over the coin picture,
    // so the form's own objects never move for it.
    punchAge += elapseSeconds;
    // -1 means idle, for which PunchScale gives 1.
    if (punchAge >= kPunchSeconds) punchAge = -1;
}

float CoinInfoForm::PunchScale() const {
    if (punchAge < 0) return 1;
    float t = std::min(punchAge / kPunchSeconds, 1.0f);
    // Half a sine wave, damped towards its end: 1 at the start, 1 + 0.5 * 0.8 = 1.4 halfway, and 1
    // again at the end.
    return 1.0f + 0.5f * std::sin(t * 3.14159265f) * (1.0f - 0.4f * t);
}

void CoinInfoForm::OnGameReady(void*, const OnGameReadyEventArgs&) {
    if (CommonUtility::CurrentLevel() == 1) {
        MoveInfo(infoHidePoint);
        return;
    }
    targetCount = CommonUtility::CoinCount();
    ShowCount(targetCount);
    MoveInfo(infoShowPoint);
}

void CoinInfoForm::OnRunStopped(void*, const framework::GameEventArgs&) {
    MoveInfo(infoHidePoint);
}

void CoinInfoForm::OnShovelRepair(void*, const OnShovelRepairEventArgs&) {
    MoveInfo(infoShowPoint);
}

void CoinInfoForm::MoveInfo(engine::RectTransform* point) {
    if (!coinInfoParent || !point) return;
    tween::DOMove(coinInfoParent->transform(), point->transform()->Position(), kMoveSeconds);
}

}  // namespace game
