/*
 * Slides a transform along its own forward axis each frame by speed times frame time, asking the
 * shared setting for the speed on every call.
 */
#include "game/shovel/ShovelMovement.h"

#include "engine/core/Transform.h"

namespace game {

// A null setting is replaced by a default one, so MoveSpeed can dereference it without a check.
ShovelMovement::ShovelMovement(engine::Transform* moveTrans, std::shared_ptr<ShovelSetting> shovelSetting)
    : moveTrans(moveTrans),
      shovelSetting(shovelSetting ? std::move(shovelSetting) : std::make_shared<ShovelSetting>()) {}

std::unique_ptr<ShovelMovement> ShovelMovement::Create(engine::Transform* moveTrans,
                                                       std::shared_ptr<ShovelSetting> shovelSetting) {
    return std::make_unique<ShovelMovement>(moveTrans, std::move(shovelSetting));
}

float ShovelMovement::MoveSpeed() const {
    return shovelSetting->MoveSpeed();
}

void ShovelMovement::OnEntityUpdate(float elapseSeconds, float) {
    if (moveTrans)
        moveTrans->Translate(engine::vec3::forward * (MoveSpeed() * elapseSeconds), engine::Space::Self);
}

}  // namespace game
