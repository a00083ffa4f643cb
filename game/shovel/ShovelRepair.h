// Repairs a broken shovel in one go when attached: the model whole again,
// the play components back with a short invincibility, then it removes
// itself. Added by the revive system.
#pragma once

#include "game/entities/EntityComponentBase.h"

namespace game {

class ShovelRepair : public EntityComponentBase {
public:
    int ID() const override { return EntityComponentID::ShovelRepair; }
    void OnComponentAttach() override;
};

}  // namespace game
