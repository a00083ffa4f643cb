/*
 * Builds a small playable stretch without the normal start-up. Entering the procedure waits for
 * the resources where that is needed, registers the scene, entity and UI systems, then starts a
 * coroutine that loads in stages. Callbacks from the scene and entity loads record what has
 * arrived, and the coroutine waits on those results before it goes on. The shovel and camera
 * references filled on the way are what the procedure's accessors return.
 */
#include "game/flow/ProcedureTest.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/core/BaseComponent.h"
#include "framework/entity/EntityLogicBase.h"
#include "framework/procedure/ProcedureManager.h"
#include "framework/resource/ResourceComponent.h"
#include "game/camera/CameraEntity.h"
#include "game/camera/CameraFocusShovel.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/SystemEntry.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntitySystem.h"
#include "game/entities/EntityUtility.h"
#include "game/entities/SceneSystem.h"
#include "game/flow/SceneUtility.h"
#include "game/level/GeneratedRollManageSystem.h"
#include "game/level/TestLevelGenerateSystem.h"
#include "game/shovel/ShovelComponentFactory.h"
#include "game/shovel/ShovelEntity.h"
#include "game/ui/FormType.h"
#include "game/ui/UISystem.h"
#include "game/ui/UIUtility.h"

#include <memory>

namespace game {

using engine::WaitUntil;

void ProcedureTest::OnEnter(framework::ProcedureManager& owner) {
    ProcedureBase::OnEnter(owner);
    // Both paths below share this step. The systems come first because the coroutine loads its
    // scene, entities and form through them.
    auto begin = [this] {
        AddBasicSystem();
        CommonUtility::StartCoroutine(Load());
    };
    // In editor resource mode no resource initialisation is awaited, so loading begins within this
    // same call.
    if (Framework::Base() && Framework::Base()->EditorResourceMode()) {
        begin();
        return;
    }
    if (auto* resource = Framework::Resource()) {
        framework::ProcedureManager* manager = &owner;
        // The callback may run after OnEnter has returned, so it holds its own copy of the local
        // lambda.
        resource->InitResources([this, manager, begin] {
            // Only if this is still the procedure that asked.
            if (manager->CurrentProcedure() == this) begin();
        });
    }
}

void ProcedureTest::AddBasicSystem() {
    SystemEntry::AddSystem(std::make_shared<SceneSystem>());
    SystemEntry::AddSystem(std::make_shared<EntitySystem>());
    SystemEntry::AddSystem(std::make_shared<UISystem>());
}

engine::Routine ProcedureTest::Load() {
    // 1. The game scene.
    auto sceneLoaded = std::make_shared<bool>(false);
    // The flag lives on the heap and is shared with the callback, so a late completion still
    // writes to valid memory even if the coroutine is gone.
    SceneUtility::LoadScene("Game/Game", [sceneLoaded] { *sceneLoaded = true; });
    auto sceneReady = [sceneLoaded] { return *sceneLoaded; };
    co_await WaitUntil(sceneReady);

    // 2. Shovel and camera; only the shovel is waited for.
    shovelLoad =
        EntityUtility::ShowEntity("ShovelLogic", EntityGroupName::Shovel, [this](framework::Entity* entity) {
            // A failed show, or an entity with a different logic type, leaves the reference unset,
            // and the wait on the shovel below then goes on.
            auto* shovel = entity ? dynamic_cast<ShovelEntity*>(entity->Logic()) : nullptr;
            if (!shovel) return;
            currentShovelEntity = shovel;
            shovel->CachedTransform()->SetRotation(
                engine::LookRotation(engine::vec3::forward, engine::vec3::up));
            ShovelComponentFactory::AddTestSceneComponents(shovel);
        });
    // The camera may turn up at any later point, so CurrentCameraEntity can still be null when the
    // control form and the segments are already there.
    cameraLoad =
        EntityUtility::ShowEntity("CameraEntity", EntityGroupName::Camera, [this](framework::Entity* entity) {
            auto* camera = entity ? dynamic_cast<CameraEntity*>(entity->Logic()) : nullptr;
            if (!camera) return;
            currentCameraEntity = camera;
            camera->AddComponent<CameraFocusShovel>(camera->CachedTransform(), camera->CameraTransform(),
                                                    camera->CameraSetting());
        });
    auto shovelShown = [this] { return currentShovelEntity.Get() != nullptr; };
    co_await WaitUntil(shovelShown);

    // 3. The touch area.
    UIUtility::OpenForm(FormType::ControlForm);
    auto controlOpen = [] { return UIUtility::IsFormOpened(FormType::ControlForm); };
    co_await WaitUntil(controlOpen);

    // 4. The test stretch and the keeper of thrown rolls.
    auto generator = std::make_shared<TestLevelGenerateSystem>();
    SystemEntry::AddSystem(generator);
    generator->LoadInitTrunks();
    SystemEntry::AddSystem(std::make_shared<GeneratedRollManageSystem>());
    engine::Log::Info("Test scene: ten test segments requested");
}

}  // namespace game
