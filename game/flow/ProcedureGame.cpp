#include "game/flow/ProcedureGame.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/entity/EntityLogicBase.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/AssetLoaders.h"
#include "game/camera/CameraEntity.h"
#include "game/camera/CameraFocusShovel.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemEntry.h"
#include "game/data/GameDataSystem.h"
#include "game/data/SettingLoadSystem.h"
#include "game/data/TableSystem.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntitySystem.h"
#include "game/entities/EntityUtility.h"
#include "game/entities/ResourceUtility.h"
#include "game/entities/SceneSystem.h"
#include "game/flow/SceneUtility.h"
#include "game/level/GeneratedRollManageSystem.h"
#include "game/level/InfinityWoodStickLevelGeneratorSystem.h"
#include "game/level/LevelSceneGeneratorSystem.h"
#include "game/level/RandomLevelGeneratorSystem.h"
#include "game/rules/EndGameSystem.h"
#include "game/rules/LevelProgressSystem.h"
#include "game/rules/ScoreSystem.h"
#include "game/rules/VibrationSystem.h"
#include "game/services/ReportEventUtility.h"
#include "game/shovel/ShovelComponentFactory.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelMovement.h"
#include "game/ui/FormType.h"
#include "game/ui/LoadingForm.h"
#include "game/ui/UISystem.h"
#include "game/ui/UIUtility.h"

namespace game {

using engine::NextFrame;
using engine::WaitForSeconds;
using engine::WaitUntil;
using framework::EventHandler;

void ProcedureGame::OnEnter(framework::ProcedureManager& owner) {
    ProcedureBase::OnEnter(owner);
    if (auto* ev = Framework::Event())
        ev->Subscribe(GameEventID::OnPlayerTouchDown,
                      EventHandler::Bind<&ProcedureGame::OnPlayerTouchDown>(this));
    AddBasicSystem();
    CommonUtility::StartCoroutine(StartUp(std::make_shared<StartUpState>()));
}

void ProcedureGame::OnLeave(framework::ProcedureManager& owner, bool isShutdown) {
    ProcedureBase::OnLeave(owner, isShutdown);
    if (auto* ev = Framework::Event())
        ev->Unsubscribe(GameEventID::OnPlayerTouchDown,
                        EventHandler::Bind<&ProcedureGame::OnPlayerTouchDown>(this));
}

void ProcedureGame::AddBasicSystem() {
    SystemEntry::AddSystem(std::make_shared<SceneSystem>());
    SystemEntry::AddSystem(std::make_shared<EntitySystem>());
    SystemEntry::AddSystem(std::make_shared<UISystem>());
    SystemEntry::AddSystem(std::make_shared<SettingLoadSystem>());
    auto gameData = std::make_shared<GameDataSystem>();
    if (playLevel > 0) gameData->PlayLevel(playLevel);
    SystemEntry::AddSystem(gameData);
}

void ProcedureGame::OnPlayerTouchDown(void*, const framework::GameEventArgs&) {
    if (!isGameStarted && isReady && CurrentShovelEntity()) TryStartGame();
}

void ProcedureGame::TryStartGame() {
    isGameStarted = true;
    isReady = false;
    SystemEntry::AddSystem(std::make_shared<ScoreSystem>());
    SystemEntry::AddSystem(std::make_shared<LevelProgressSystem>());
    SystemEntry::AddSystem(std::make_shared<EndGameSystem>());
    SystemEntry::AddSystem(std::make_shared<GeneratedRollManageSystem>());
    if (auto* ev = Framework::Event()) ev->Fire(this, OnGameStartedEventArgs::Create());
    if (ShovelEntity* shovel = CurrentShovelEntity())
        ShovelComponentFactory::AddGameStartedComponents(shovel);
}

void ProcedureGame::RestartGame() {
    isReady = false;
    for (int id : {SystemID::ScoreSystem, SystemID::LevelProgressSystem, SystemID::EndGameSystem,
                   SystemID::RandomLevelGeneratorSystem, SystemID::InfinityWoodStickLevelGeneratorSystem,
                   SystemID::LevelSceneGeneratorSystem, SystemID::GeneratedRollManageSystem})
        SystemEntry::RemoveSystem(id);
    if (ShovelEntity* shovel = CurrentShovelEntity()) {
        EntityUtility::HideEntity(shovel->Entity());
        currentShovelEntity.Reset();
    }
    if (CameraEntity* camera = CurrentCameraEntity()) {
        EntityUtility::HideEntity(camera->Entity());
        currentCameraEntity.Reset();
    }
    CommonUtility::StartCoroutine(Reload(std::make_shared<ReloadState>()));
}

void ProcedureGame::LoadShovel(std::function<void()> onComplete) {
    EntityUtility::ShowEntity(
        "ShovelLogic", EntityGroupName::Shovel, [this, onComplete](framework::Entity* entity) {
            auto* shovel = entity ? dynamic_cast<ShovelEntity*>(entity->Logic()) : nullptr;
            if (!shovel) return;
            currentShovelEntity = shovel;
            shovel->CachedTransform()->SetRotation(
                engine::LookRotation(engine::vec3::forward, engine::vec3::up));
            ShovelComponentFactory::AddGameReadyComponents(shovel);
            if (onComplete) onComplete();
        });
}

void ProcedureGame::LoadCamera(std::function<void()> onComplete) {
    EntityUtility::ShowEntity(
        "CameraEntity", EntityGroupName::Camera, [this, onComplete](framework::Entity* entity) {
            auto* camera = entity ? dynamic_cast<CameraEntity*>(entity->Logic()) : nullptr;
            if (!camera) return;
            currentCameraEntity = camera;
            camera->AddComponent<CameraFocusShovel>(camera->CachedTransform(), camera->CameraTransform(),
                                                    camera->CameraSetting());
            if (onComplete) onComplete();
        });
}

void ProcedureGame::LoadLevel(int level, std::function<void()> segmentsDone,
                              std::function<void()> sceneDone) {
    if (level < FirstRandomLevel) {
        engine::Log::Info("Level {}: wood-stick level generator", level);
        auto generator = std::make_shared<InfinityWoodStickLevelGeneratorSystem>();
        SystemEntry::AddSystem(generator);
        generator->LoadLevelInitialSegments(std::move(segmentsDone));
    } else {
        engine::Log::Info("Level {}: random level generator", level);
        auto generator = std::make_shared<RandomLevelGeneratorSystem>();
        SystemEntry::AddSystem(generator);
        generator->LoadLevelInitialSegments(std::move(segmentsDone));
    }
    auto sceneGenerator = std::make_shared<LevelSceneGeneratorSystem>();
    SystemEntry::AddSystem(sceneGenerator);
    sceneGenerator->LoadInitialLevelScene(std::move(sceneDone));
}

void ProcedureGame::AttachReadyMovement() {
    ShovelEntity* shovel = CurrentShovelEntity();
    if (!shovel || shovel->ContainComponent(EntityComponentID::ShovelMovement)) return;
    shovel->AddComponent(ShovelMovement::Create(shovel->CachedTransform(), shovel->ShovelSetting()));
}

void ProcedureGame::FireGameReady() {
    isReady = true;
    if (auto* ev = Framework::Event()) ev->Fire(this, OnGameReadyEventArgs::Create());
}

engine::Routine ProcedureGame::StartUp(std::shared_ptr<StartUpState> s) {
    // 1. The game scene.
    SceneUtility::LoadScene("Game/Game", [s] { s->sceneLoadComplete = true; });
    auto sceneLoaded = [s] { return s->sceneLoadComplete; };
    co_await WaitUntil(sceneLoaded);

    // 2. Loading and mask forms.
    UIUtility::OpenForm(FormType::LoadingForm);
    UIUtility::OpenForm(FormType::MaskForm);
    auto formsOpen = [] {
        return UIUtility::IsFormOpened(FormType::LoadingForm) && UIUtility::IsFormOpened(FormType::MaskForm);
    };
    co_await WaitUntil(formsOpen);

    // 3. The loading form, the launch report, the shader warm-up.
    s->loadingForm = UIUtility::GetForm<LoadingForm>(FormType::LoadingForm);
    if (!s->loadingForm) {
        engine::Log::Error("Start-up stopped: the loading form is not available");
        co_return;
    }
    ReportEventUtility::ReportGameLaunchEvent();
    ResourceUtility::LoadAsset<framework::TextAsset>("Assets/Game/Shader/ShaderVariants.shadervariants",
                                                     [s](std::shared_ptr<framework::TextAsset>) {
                                                         s->isShaderWarmUp = true;
                                                         // Warming the listed variants up is the renderer's
                                                         // job; the headless renderer has none to prepare.
                                                     });
    auto warm = [s] { return s->isShaderWarmUp; };
    co_await WaitUntil(warm);

    // 4. Settings and the level table.
    if (auto* settings = SystemEntry::GetSystem<SettingLoadSystem>(SystemID::SettingLoadSystem))
        settings->LoadSettings([s] { s->settingsLoadComplete = true; });
    auto tables = std::make_shared<TableSystem>();
    SystemEntry::AddSystem(tables);
    tables->LoadAllTables([s] { s->tablesLoadComplete = true; });
    auto dataLoaded = [s] { return s->settingsLoadComplete && s->tablesLoadComplete; };
    co_await WaitUntil(dataLoaded);

    // 5. Shovel and camera.
    s->loadingForm->SetProgress(0.2f);
    LoadShovel([s] { s->shovelLoaded = true; });
    LoadCamera([s] { s->cameraLoaded = true; });
    auto entitiesShown = [s] { return s->shovelLoaded && s->cameraLoaded; };
    co_await WaitUntil(entitiesShown);

    // 6. The HUD forms.
    s->loadingForm->SetProgress(0.5f);
    static constexpr int hud[] = {FormType::TitleForm,    FormType::ControlForm, FormType::SettingButtonForm,
                                  FormType::CoinInfoForm, FormType::ScoreForm,   FormType::LevelProgressForm};
    for (int form : hud) UIUtility::OpenForm(form);
    auto hudOpen = [] {
        for (int form : hud)
            if (!UIUtility::IsFormOpened(form)) return false;
        return true;
    };
    co_await WaitUntil(hudOpen);

    // 7. The level.
    s->loadingForm->SetProgress(0.7f);
    s->level = CommonUtility::CurrentLevel();
    LoadLevel(
        s->level, [s] { s->levelSegmentsLoadComplete = true; }, [s] { s->levelSceneLoadComplete = true; });
    auto levelLoaded = [s] { return s->levelSegmentsLoadComplete && s->levelSceneLoadComplete; };
    co_await WaitUntil(levelLoaded);

    // 8. Cover the switch from the loading form.
    s->loadingForm->SetProgress(1.0f);
    UIUtility::ShowBlackMask(0.2f);
    co_await WaitForSeconds(0.2f);

    // 9. Ready.
    UIUtility::CloseForm(FormType::LoadingForm);
    s->loadingForm = nullptr;  // closed: the form is gone
    UIUtility::HideBlackMask(0.2f);
    FireGameReady();
    SystemEntry::AddSystem(std::make_shared<VibrationSystem>());
    if (s->level <= 2) {
        AttachReadyMovement();
        if (s->level == 1) {
            engine::Log::Info("Level 1: showing the control tip");
            UIUtility::OpenForm(FormType::ControlTipForm);
        }
    }
}

engine::Routine ProcedureGame::Reload(std::shared_ptr<ReloadState> s) {
    // 1. Shovel and camera again.
    isGameStarted = false;
    LoadShovel([s] { s->shovelLoaded = true; });
    LoadCamera([s] { s->cameraLoaded = true; });
    auto entitiesShown = [s] { return s->shovelLoaded && s->cameraLoaded; };
    co_await WaitUntil(entitiesShown);

    // 2. The level (the pass flow has already moved it on).
    s->level = CommonUtility::CurrentLevel();
    LoadLevel(
        s->level, [s] { s->levelSegmentsLoadComplete = true; }, [s] { s->levelSceneLoadComplete = true; });
    auto levelLoaded = [s] { return s->levelSegmentsLoadComplete && s->levelSceneLoadComplete; };
    co_await WaitUntil(levelLoaded);

    // 3. Ready; from level 3 on the run starts without a touch.
    UIUtility::HideBlackMask(0.2f);
    FireGameReady();
    if (s->level < FirstRandomLevel)
        AttachReadyMovement();
    else
        TryStartGame();
}

}  // namespace game
