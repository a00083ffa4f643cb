// CoinBonusBoxGroup: one payout per group.
#include "game/level/CoinBonusBoxGroup.h"

#include "game/level/CoinBonusBox.h"

namespace game {

void CoinBonusBoxGroup::Awake() {
    if (listening) return;
    listening = true;
    // The boxes belong to the same template as the group, so they live exactly as long.
    for (CoinBonusBox* box : coinBonusBoxeList)
        if (box) box->onTriggered.AddListener([this] { OnBoxTriggered(); });
}

void CoinBonusBoxGroup::OnBoxTriggered() {
    for (CoinBonusBox* box : coinBonusBoxeList)
        if (box) box->Deactive();
}

}  // namespace game
