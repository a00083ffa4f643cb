#include "game/shovel/ShovelModelLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/entity/EntityLogicBase.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityLogic.h"
#include "game/entities/EntityUtility.h"
#include "game/shovel/ShovelModel.h"

namespace game {

ShovelModelLoader::ShovelModelLoader(engine::Transform* modelMountTrans) : modelMountTrans(modelMountTrans) {}

ShovelModelLoader::~ShovelModelLoader() = default;

ShovelModel* ShovelModelLoader::LoadedShovelModel() const {
    // The model entity may have been hidden by someone else since it was mounted.
    return loadedShovelModel && loadedShovelModel->Available() ? loadedShovelModel : nullptr;
}

ShovelModel* ShovelModelLoader::ModelOf(const EntityLogic* entity) {
    if (!entity) return nullptr;
    auto* loader = entity->GetComponent<ShovelModelLoader>(EntityComponentID::ShovelModelLoader);
    return loader ? loader->LoadedShovelModel() : nullptr;
}

void ShovelModelLoader::OnComponentAttach() {
    EntityComponentBase::OnComponentAttach();
    // Replacing a show of an earlier attach cancels it: it must not mount into this one.
    modelLoad = EntityUtility::ShowEntity(kModelAssetName, EntityGroupName::Shovel,
                                          [this](framework::Entity* entity) { OnModelShown(entity); });
}

void ShovelModelLoader::OnModelShown(framework::Entity* entity) {
    auto* model = entity ? dynamic_cast<ShovelModel*>(entity->Logic()) : nullptr;
    if (!model) return;
    loadedShovelModel = model;
    engine::Transform* t = model->CachedTransform();
    t->SetParent(modelMountTrans, false);
    t->SetLocalPositionAndRotation(engine::vec3::zero, engine::IdentityRotation());
    t->SetLocalScale(engine::vec3::one);
    if (owner) owner->FireComponentEvent(this, OnShovelModelLoadedEventArgs::Create(model));
}

void ShovelModelLoader::OnComponentDetach() {
    EntityComponentBase::OnComponentDetach();
    // A model made but not delivered yet goes back hidden: no stray blade in the scene.
    modelLoad.Cancel();
    // A loaded model stays mounted when only the loader goes. When the whole
    // shovel is being hidden, the model goes with it: the next showing loads
    // its own, and two blades on one shovel would be a sight.
    if (owner && !owner->Available()) {
        if (ShovelModel* model = LoadedShovelModel()) EntityUtility::HideEntity(model->Entity());
        loadedShovelModel = nullptr;
    }
}

}  // namespace game
