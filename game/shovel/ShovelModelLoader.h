// Shows the shovel's model entity and mounts it on the shovel root. Other
// shovel components look the model up through this loader on every use, so
// they work (without animation, chips or blade offset) while it is missing.
#pragma once

#include "engine/core/Handle.h"
#include "game/entities/EntityComponentBase.h"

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

    /// What a late completion checks: its handle reads null once the loader
    /// has gone or been detached.
    const engine::HandleSlot& LifeSlot() const { return life; }

private:
    /// The load's completion; `loader` reads null once the loader has gone or detached.
    static void Deliver(const engine::Handle<ShovelModelLoader>& loader, framework::Entity* entity);
    void OnModelShown(framework::Entity* entity);

    engine::Transform* modelMountTrans;
    ShovelModel* loadedShovelModel = nullptr;
    int loadingModelID = 0;
    engine::HandleSlot life;
};

}  // namespace game
