// STAND-IN for the camera's CameraFocusShovel until it is built: it carries
// the right component id so the procedures' checks (ContainComponent) behave
// as they will.
#pragma once

#include "game/camera/CameraEntity.h"
#include "game/entities/EntityComponentBase.h"

namespace game {

class CameraFocusShovelStandIn : public EntityComponentBase {
public:
    int ID() const override { return EntityComponentID::CameraFocusShovel; }
};

}  // namespace game
