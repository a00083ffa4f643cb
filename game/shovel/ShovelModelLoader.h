// Shows the shovel's model entity and mounts it on the shovel root. Other
// shovel components look the model up through this loader on every use, so
// they work (without animation, chips or blade offset) while it is missing.
#pragma once

#include "game/entities/EntityComponentBase.h"
#include "game/entities/EntitySystem.h"

namespace engine {
class Transform;
}
namespace framework {
class Entity;
}

namespace game {

class EntityLogic;
class ShovelModel;

class ShovelModelLoader : public EntityComponentBase {
public:
    static constexpr const char* kModelAssetName = "ShovelModel/Shovel_01";

    explicit ShovelModelLoader(engine::Transform* modelMountTrans);
    ~ShovelModelLoader() override;

    int ID() const override { return EntityComponentID::ShovelModelLoader; }
    void OnComponentAttach() override;
    void OnComponentDetach() override;

    /// Null until the model has loaded (or when it was of the wrong kind).
    ShovelModel* LoadedShovelModel() const;
    /// The loaded model of `entity`'s loader; null without a loader or a model.
    static ShovelModel* ModelOf(const EntityLogic* entity);

private:
    void OnModelShown(framework::Entity* entity);

    engine::Transform* modelMountTrans;
    ShovelModel* loadedShovelModel = nullptr;
    /// The model's show; dropped with a detach or the loader, so it never mounts into nobody.
    EntityLoad modelLoad;
};

}  // namespace game
