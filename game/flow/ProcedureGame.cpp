/*
 * Runs the game from scene loading to play and rebuilds the level on a restart. OnEnter starts the
 * StartUp routine and RestartGame starts Reload; both begin loads whose callbacks set flags in a
 * shared state, and wait stage by stage until those flags are up. Both finish with FireGameReady,
 * after which a touch, or Reload itself on later levels, leads to TryStartGame. The flags isReady
 * and isGameStarted decide whether a touch counts. Rolls prepared at the end of a level load wait
 * in levelRolls until the run starts and the roll system adopts them.
 */
#include "game/flow/ProcedureGame.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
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
#include "game/core/ResourceUtility.h"
#include "game/entities/SceneSystem.h"
#include "game/flow/SceneUtility.h"
#include "game/flow/StartupWatch.h"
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

#include <nlohmann/json.hpp>

namespace game {

using engine::NextFrame;
using engine::WaitForSeconds;
using engine::WaitUntil;

namespace {

constexpr const char* kShaderVariantsAsset = "Assets/Game/Shader/ShaderVariants.shadervariants";

// Names of the forms as the stuck-stage report gives them.
const char* FormName(int formType) {
    switch (formType) {
        case FormType::LoadingForm:
            return "LoadingForm";
        case FormType::MaskForm:
            return "MaskForm";
        case FormType::TitleForm:
            return "TitleForm";
        case FormType::ControlForm:
            return "ControlForm";
        case FormType::SettingButtonForm:
            return "SettingButtonForm";
        case FormType::CoinInfoForm:
            return "CoinInfoForm";
        case FormType::ScoreForm:
            return "ScoreForm";
        case FormType::LevelProgressForm:
            return "LevelProgressForm";
        default:
            return "a form";
    }
}

// Pairs a test with the label that the stage report prints. The form type is captured by value
// because the test is called long after this function has returned.
StartupWatch::Load FormOpened(int formType) {
    return {[formType] { return UIUtility::IsFormOpened(formType); },
            fmt::format("form \"{}\"", FormName(formType))};
}

// The collection lists the variants by name: { "variants": ["lit", ...] }. A
// list that cannot be read only costs the warm-up, never the start-up.
void WarmUpShaders(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // For anything but an object, end() merely gives the iterator a value; the check below tests
    // is_object first and so does not look at it.
    auto list = j.is_object() ? j.find("variants") : j.end();
    if (!j.is_object() || list == j.end() || !list->is_array()) {
        engine::Log::Warning("'{}' holds no variant list; no shader is warmed up", kShaderVariantsAsset);
        return;
    }
    std::vector<std::string> names;
    // Entries that are not strings are skipped but still counted in the total logged below: a list
    // of two names and a number can report at most 2 of 3.
    for (const auto& v : *list)
        if (v.is_string()) names.push_back(v.get<std::string>());
    engine::Renderer* renderer = engine::Renderer::Active();
    if (!renderer) return;  // headless: nothing draws, nothing to prepare
    std::vector<std::string> unknown;
    int prepared = renderer->WarmUp(names, unknown);
    engine::Log::Info("Shader warm-up: {} of {} variants prepared", prepared, list->size());
    for (const std::string& name : unknown)
        engine::Log::Warning("'{}' lists shader variant '{}', which the renderer does not have",
                             kShaderVariantsAsset, name);
}

template <typename State>
void SetLoadingProgress(State& s, float progress) {
    // Does nothing once the reference is empty, so progress may be set whether or not the form is
    // still there.
    if (LoadingForm* form = s.loadingForm.Get()) form->SetProgress(progress);
}

template <typename State>
std::vector<StartupWatch::Load> LevelLoads(const std::shared_ptr<State>& s) {
    // Each test holds its own share of the state, so the flags stay valid for as long as the stage
    // can be asked.
    return {{[s] { return s->levelSegmentsLoadComplete; }, "the level's first segments"},
            {[s] { return s->levelSceneLoadComplete; }, "the level's terrain"}};
}

}  // namespace

void ProcedureGame::OnEnter(framework::ProcedureManager& owner) {
    ProcedureBase::OnEnter(owner);
    // The test for an existing subscription keeps a second entry from subscribing twice, which
    // would deliver each touch two times.
    if (auto* ev = Framework::Event(); ev && !touchDownSubscription)
        touchDownSubscription = ev->Subscribe<&ProcedureGame::OnPlayerTouchDown>(this);
    AddBasicSystem();
    // Comes after AddBasicSystem because the routine opens a scene and forms, looks up the setting
    // system and reads the current level.
    CommonUtility::StartCoroutine(StartUp(std::make_shared<StartUpState>()));
}

void ProcedureGame::OnLeave(framework::ProcedureManager& owner, bool isShutdown) {
    ProcedureBase::OnLeave(owner, isShutdown);
    // The subscription calls into this object, so it ends with the procedure; a later touch must
    // not start a game that was left.
    touchDownSubscription.Reset();
}

void ProcedureGame::AddBasicSystem() {
    SystemEntry::AddSystem(std::make_shared<SceneSystem>());
    SystemEntry::AddSystem(std::make_shared<EntitySystem>());
    SystemEntry::AddSystem(std::make_shared<UISystem>());
    SystemEntry::AddSystem(std::make_shared<SettingLoadSystem>());
    auto gameData = std::make_shared<GameDataSystem>();
    // Zero or less means no level was asked for, and the saved one counts. Done before the system
    // is added, so nobody can look up the old level first.
    if (playLevel > 0) gameData->PlayLevel(playLevel);
    SystemEntry::AddSystem(gameData);
}

void ProcedureGame::OnPlayerTouchDown(void*, const OnPlayerTouchDownEventArgs&) {
    // A touch counts only between FireGameReady and the start of the run, and only with a shovel
    // present.
    if (!isGameStarted && isReady && CurrentShovelEntity()) TryStartGame();
}

void ProcedureGame::TryStartGame() {
    // Both flags change before anything else, so a touch arriving while the systems are added
    // cannot start a second run, and listeners to the started event already see the game as
    // started.
    isGameStarted = true;
    isReady = false;
    SystemEntry::AddSystem(std::make_shared<ScoreSystem>());
    SystemEntry::AddSystem(std::make_shared<LevelProgressSystem>());
    SystemEntry::AddSystem(std::make_shared<EndGameSystem>());
    auto rolls = std::make_shared<GeneratedRollManageSystem>();
    // Adopted before the system is registered, so it has the prepared rolls from the moment others
    // can find it.
    rolls->Pool().Adopt(levelRolls);
    SystemEntry::AddSystem(rolls);
    // Fired after the systems above are in place, so a listener can look them up. The shovel's run
    // components are attached only afterwards.
    if (auto* ev = Framework::Event()) ev->Fire(this, OnGameStartedEventArgs::Create());
    if (ShovelEntity* shovel = CurrentShovelEntity())
        ShovelComponentFactory::AddGameStartedComponents(shovel);
}

void ProcedureGame::RestartGame() {
    // Cleared at once, so that no touch can start a run while the old level is taken apart and the
    // new one is loading.
    isReady = false;
    // These are the systems added by TryStartGame and LoadLevel. LoadLevel adds just one of the
    // two level generators, so removal is also asked for one that is absent. VibrationSystem is
    // not in the list: StartUp adds it once and it stays through restarts.
    for (int id : {SystemID::ScoreSystem, SystemID::LevelProgressSystem, SystemID::EndGameSystem,
                   SystemID::RandomLevelGeneratorSystem, SystemID::InfinityWoodStickLevelGeneratorSystem,
                   SystemID::LevelSceneGeneratorSystem, SystemID::GeneratedRollManageSystem})
        SystemEntry::RemoveSystem(id);
    if (ShovelEntity* shovel = CurrentShovelEntity()) {
        // Hidden first, because the entity is reached through the reference that is reset next.
        // With the reference empty, CurrentShovelEntity finds nothing of the old run while the new
        // shovel loads.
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
    shovelLoad = EntityUtility::ShowEntity(
        "ShovelLogic", EntityGroupName::Shovel, [this, onComplete](framework::Entity* entity) {
            auto* shovel = entity ? dynamic_cast<ShovelEntity*>(entity->Logic()) : nullptr;
            // A failed show, or an entity with other logic, ends here without onComplete. The
            // waiting stage then stays open with this entity as the missing load.
            if (!shovel) return;
            currentShovelEntity = shovel;
            // Sets a fixed heading whatever rotation the entity arrives with, before the ready
            // components are attached.
            shovel->CachedTransform()->SetRotation(
                engine::LookRotation(engine::vec3::forward, engine::vec3::up));
            // Runs before onComplete, so whoever waits for the shovel finds it with its ready
            // components.
            ShovelComponentFactory::AddGameReadyComponents(shovel);
            if (onComplete) onComplete();
        });
}

void ProcedureGame::LoadCamera(std::function<void()> onComplete) {
    cameraLoad = EntityUtility::ShowEntity(
        "CameraEntity", EntityGroupName::Camera, [this, onComplete](framework::Entity* entity) {
            auto* camera = entity ? dynamic_cast<CameraEntity*>(entity->Logic()) : nullptr;
            if (!camera) return;
            currentCameraEntity = camera;
            // The shovel and camera loads run side by side, so the shovel may not have arrived yet
            // when this component is added.
            camera->AddComponent<CameraFocusShovel>(camera->CachedTransform(), camera->CameraTransform(),
                                                    camera->CameraSetting());
            if (onComplete) onComplete();
        });
}

void ProcedureGame::LoadLevel(int level, std::function<void()> segmentsDone,
                              std::function<void()> sceneDone) {
    // Reload uses the same limit: levels below it wait for a touch, the others start at once.
    if (level < FirstRandomLevel) {
        engine::Log::Info("Level {}: wood-stick level generator", level);
        auto generator = std::make_shared<InfinityWoodStickLevelGeneratorSystem>();
        // Registered before its segments are requested, so the generator can already be found as a
        // system when they arrive.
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
    // The terrain loads alongside the segments and either may finish first, which is why each has
    // its own callback and flag.
    sceneGenerator->LoadInitialLevelScene(std::move(sceneDone));
}

void ProcedureGame::AttachReadyMovement() {
    ShovelEntity* shovel = CurrentShovelEntity();
    // A shovel that already has movement keeps it, so calling this again does not attach a second
    // one.
    if (!shovel || shovel->ContainComponent(EntityComponentID::ShovelMovement)) return;
    shovel->AddComponent(ShovelMovement::Create(shovel->CachedTransform(), shovel->ShovelSetting()));
}

void ProcedureGame::FireGameReady() {
    // Set before the event goes out, so a listener that asks already finds the game ready.
    isReady = true;
    engine::Log::Info("Ready: level {} at frame {}", CommonUtility::CurrentLevel(), engine::Time::FrameCount());
    if (auto* ev = Framework::Event()) ev->Fire(this, OnGameReadyEventArgs::Create());
}

// The state is passed as a shared pointer by value: the routine and each callback hold a share, so
// a callback that comes late still writes to live memory.
engine::Routine ProcedureGame::StartUp(std::shared_ptr<StartUpState> s) {
    // 1. The game scene.
    StartupWatch watch("Start-up");
    // The callback only sets a flag. If it runs before the wait below begins, the flag is already
    // up and nothing is missed.
    SceneUtility::LoadScene("Game/Game", [s] { s->sceneLoadComplete = true; });
    auto sceneLoaded =
        watch.Stage(1, "game scene", {{[s] { return s->sceneLoadComplete; }, "scene \"Game/Game\""}});
    co_await WaitUntil(sceneLoaded);

    // 2. Loading and mask forms.
    UIUtility::OpenForm(FormType::LoadingForm);
    UIUtility::OpenForm(FormType::MaskForm);
    auto formsOpen = watch.Stage(2, "loading and mask forms",
                                 {FormOpened(FormType::LoadingForm), FormOpened(FormType::MaskForm)});
    co_await WaitUntil(formsOpen);

    // 3. The loading form, the launch report, the shader warm-up.
    s->loadingForm = UIUtility::GetForm<LoadingForm>(FormType::LoadingForm);
    // Ends the routine for good: no later stage runs and FireGameReady is not reached, so touches
    // do not start a game.
    if (!s->loadingForm) {
        engine::Log::Error("Start-up stopped: the loading form is not available");
        co_return;
    }
    ReportEventUtility::ReportGameLaunchEvent();
    // Held by the routine: a start-up stopped meanwhile warms nothing up.
    framework::AssetLoad shaderList = ResourceUtility::LoadAsset<framework::TextAsset>(
        kShaderVariantsAsset, [s](std::shared_ptr<framework::TextAsset> list) {
            // Set for a null list as well, so a failed load cannot hold up the start. The empty
            // text then only leads to the warning in WarmUpShaders.
            s->isShaderWarmUp = true;
            WarmUpShaders(list ? list->text : std::string());
        });
    auto warm = watch.Stage(3, "shader warm-up", {{[s] { return s->isShaderWarmUp; }, kShaderVariantsAsset}});
    co_await WaitUntil(warm);

    // 4. Settings and the level table.
    if (auto* settings = SystemEntry::GetSystem<SettingLoadSystem>(SystemID::SettingLoadSystem))
        settings->LoadSettings([s] { s->settingsLoadComplete = true; });
    auto tables = std::make_shared<TableSystem>();
    SystemEntry::AddSystem(tables);
    // Settings and table load at the same time, and the single wait below covers both.
    tables->LoadAllTables([s] { s->tablesLoadComplete = true; });
    auto dataLoaded = watch.Stage(4, "settings and table",
                                  {{[s] { return s->settingsLoadComplete; }, "the setting assets"},
                                   {[s] { return s->tablesLoadComplete; }, "the level distance table"}});
    co_await WaitUntil(dataLoaded);

    // 5. Shovel and camera.
    SetLoadingProgress(*s, 0.2f);
    LoadShovel([s] { s->shovelLoaded = true; });
    LoadCamera([s] { s->cameraLoaded = true; });
    auto entitiesShown = watch.Stage(5, "shovel and camera",
                                     {{[s] { return s->shovelLoaded; }, "entity \"ShovelLogic\""},
                                      {[s] { return s->cameraLoaded; }, "entity \"CameraEntity\""}});
    co_await WaitUntil(entitiesShown);

    // 6. The HUD forms.
    SetLoadingProgress(*s, 0.5f);
    static constexpr int hud[] = {FormType::TitleForm,    FormType::ControlForm, FormType::SettingButtonForm,
                                  FormType::CoinInfoForm, FormType::ScoreForm,   FormType::LevelProgressForm};
    // All forms are requested before any is waited for, so their loads can overlap.
    for (int form : hud) UIUtility::OpenForm(form);
    std::vector<StartupWatch::Load> hudForms;
    for (int form : hud) hudForms.push_back(FormOpened(form));
    auto hudOpen = watch.Stage(6, "HUD forms", std::move(hudForms));
    co_await WaitUntil(hudOpen);

    // 7. The level.
    SetLoadingProgress(*s, 0.7f);
    // Read once and kept, so the generator, the prepared rolls and the choices in stage 9 all go
    // by the same level.
    s->level = CommonUtility::CurrentLevel();
    LoadLevel(
        s->level, [s] { s->levelSegmentsLoadComplete = true; }, [s] { s->levelSceneLoadComplete = true; });
    auto levelLoaded = watch.Stage(7, "level", LevelLoads(s));
    co_await WaitUntil(levelLoaded);
    // Prepared while the loading form still covers the screen; TryStartGame hands them to the roll
    // system later.
    GeneratedRollManageSystem::PrepareLevelRolls(levelRolls, s->level);

    // 8. Cover the switch from the loading form.
    SetLoadingProgress(*s, 1.0f);
    UIUtility::ShowBlackMask(0.2f);
    // As long as the mask's 0.2 second fade, so the loading form is closed only when the mask has
    // covered it.
    co_await WaitForSeconds(0.2f);

    // 9. Ready.
    UIUtility::CloseForm(FormType::LoadingForm);
    s->loadingForm = nullptr;  // closed: the form manager may reuse or drop it
    UIUtility::HideBlackMask(0.2f);
    // The mask's fade-out is not waited for, so a touch can already start the run while it is
    // still clearing.
    FireGameReady();
    SystemEntry::AddSystem(std::make_shared<VibrationSystem>());
    // Level 1 gets movement before the touch and the control tip, level 2 movement only, and
    // higher levels neither. After start-up each level waits for a touch, unlike after a reload.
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
    StartupWatch watch("Reload");
    // Still set from the run before. Left that way, OnPlayerTouchDown would ignore the touch that
    // should start the next run, and IsGameStarted would answer true during the load.
    isGameStarted = false;
    // RestartGame has already hidden the old pair and emptied both references, so these are new
    // shows that fill them again.
    LoadShovel([s] { s->shovelLoaded = true; });
    LoadCamera([s] { s->cameraLoaded = true; });
    auto entitiesShown = watch.Stage(1, "shovel and camera",
                                     {{[s] { return s->shovelLoaded; }, "entity \"ShovelLogic\""},
                                      {[s] { return s->cameraLoaded; }, "entity \"CameraEntity\""}});
    co_await WaitUntil(entitiesShown);

    // 2. The level (the pass flow has already moved it on).
    s->level = CommonUtility::CurrentLevel();
    LoadLevel(
        s->level, [s] { s->levelSegmentsLoadComplete = true; }, [s] { s->levelSceneLoadComplete = true; });
    auto levelLoaded = watch.Stage(2, "level", LevelLoads(s));
    co_await WaitUntil(levelLoaded);
    // Prepared anew for each load, since the level number may have changed.
    GeneratedRollManageSystem::PrepareLevelRolls(levelRolls, s->level);

    // 3. Ready; from level 3 on the run starts without a touch.
    UIUtility::HideBlackMask(0.2f);
    FireGameReady();
    // Below the limit the shovel gets its movement and the run waits for a touch. Otherwise
    // TryStartGame is called directly, without the checks in OnPlayerTouchDown; it tests for the
    // shovel itself before attaching components.
    if (s->level < FirstRandomLevel)
        AttachReadyMovement();
    else
        TryStartGame();
}

}  // namespace game
