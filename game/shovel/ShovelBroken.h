// The shovel's broken state: present from a block check's hit until the
// revive repairs it. Attaching it stops the shovel (no movement, paring or
// coin pick-up, the growing roll disposed) and registers the revive system.
#pragma once

#include "game/entities/EntityComponentBase.h"

namespace game {

class ShovelBroken : public EntityComponentBase {
public:
    /// Breaks `check`'s shovel: adds a ShovelBroken, scatters the model's
    /// pieces backwards and removes `check` (the other block check stays).
    static void BreakShovel(EntityComponentBase& check);

    int ID() const override { return EntityComponentID::ShovelBroken; }
    void OnComponentAttach() override;
};

}  // namespace game
