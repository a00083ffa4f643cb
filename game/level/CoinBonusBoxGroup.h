// Boxes that pay out once between them: the first box of the group hit by
// a roll opens and pays; the others stay closed until the segment is shown
// again.
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace game {

class CoinBonusBox;

class CoinBonusBoxGroup : public engine::Behaviour {
public:
    /// Listens to every box of the list (once, when the group first wakes).
    void Awake() override;
    /// Marks every box of the list as paid out, the one that was hit included.
    void OnBoxTriggered();

    /// Template data: boxes of the same template.
    std::vector<CoinBonusBox*> coinBonusBoxeList;

private:
    bool listening = false;
};

}  // namespace game
