// The camera entity's behaviour: its root follows a focus; the camera itself
// sits on a child object (cameraTransform). For now it carries its setting
// and that transform; the focus components are attached by the procedures.
#pragma once

#include "game/data/CameraSetting.h"
#include "game/entities/EntityLogic.h"

#include <memory>

namespace game {

class CameraEntity : public EntityLogic {
public:
    std::shared_ptr<CameraSetting> cameraSetting = std::make_shared<CameraSetting>();
    /// The object that holds the camera; the root when the template names none.
    engine::Transform* cameraTransform = nullptr;

    engine::Transform* CameraTransform() const {
        return cameraTransform ? cameraTransform : CachedTransform();
    }
};

}  // namespace game
