// STAND-INS for the shovel component factory and ShovelMovement until they
// are built: they carry the right
// component ids so the procedures' checks (ContainComponent) behave as they
// will. ShovelMovementStandIn pushes the shovel forward at its move speed.
#pragma once

#include "engine/core/Transform.h"
#include "game/entities/EntityComponentBase.h"
#include "game/shovel/ShovelEntity.h"

#include <memory>

namespace game {

class ShovelMovementStandIn : public EntityComponentBase {
public:
    ShovelMovementStandIn(engine::Transform* root, std::shared_ptr<ShovelSetting> setting)
        : root(root), setting(std::move(setting)) {}
    int ID() const override { return EntityComponentID::ShovelMovement; }
    int Priority() const override { return 9; }
    float MoveSpeed() const { return setting ? setting->MoveSpeed() : 0.0f; }
    void OnEntityUpdate(float elapseSeconds, float) override {
        if (root && setting) root->Translate(engine::vec3::forward * (setting->MoveSpeed() * elapseSeconds));
    }

private:
    engine::Transform* root;
    std::shared_ptr<ShovelSetting> setting;
};

using ShovelMovement = ShovelMovementStandIn;

struct ShovelComponentFactoryStandIn {
    static void AddGameReadyComponents(ShovelEntity*) {}
    static void AddGameStartedComponents(ShovelEntity* shovel) {
        if (!shovel->ContainComponent(EntityComponentID::ShovelMovement))
            shovel->AddComponent<ShovelMovementStandIn>(shovel->CachedTransform(), shovel->shovelSetting);
    }
    static void AddTestSceneComponents(ShovelEntity* shovel) {
        shovel->AddComponent<ShovelMovementStandIn>(shovel->CachedTransform(), shovel->shovelSetting);
    }
};

}  // namespace game
