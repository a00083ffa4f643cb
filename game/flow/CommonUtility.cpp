// Answers of the CommonUtility front door, taken from the current procedure
// (game or test) and the saved game, and the shared routine runner.
#include "game/core/CommonUtility.h"

#include "engine/core/GameObject.h"
#include "framework/procedure/ProcedureComponent.h"
#include "game/core/Framework.h"
#include "game/core/SystemEntry.h"
#include "game/data/GameDataSystem.h"
#include "game/data/SettingLoadSystem.h"
#include "game/data/TableSystem.h"
#include "game/flow/ProcedureGame.h"
#include "game/flow/ProcedureTest.h"
#include "game/rules/LevelProgressSystem.h"
#include "game/rules/ReviveSystem.h"
#include "game/services/AdvertisementUtility.h"

namespace game {

namespace {
// Adds nothing to Behaviour; it gives routines a component to run on, so that callers without an
// object of their own can start one.
class CoroutineRunner : public engine::Behaviour {};

engine::Ref<CoroutineRunner> runner;

// Makes the host object on first use and again whenever the reference tests empty.
// DontDestroyOnLoad matters because the game's start-up routine itself loads a scene: on an
// ordinary object it could go away together with the old scene.
CoroutineRunner* Runner() {
    if (!runner) {
        engine::GameObject* go = engine::GameObject::Create("Coroutine Handler");
        engine::GameObject::DontDestroyOnLoad(go);
        runner = go->AddComponent<CoroutineRunner>();
    }
    return runner.Get();
}

// Null without a procedure component as well as without a current procedure. A dynamic_cast of
// null gives null, so the two helpers below need no check of their own.
framework::ProcedureBase* CurrentProcedure() {
    auto* p = Framework::Procedure();
    return p ? p->CurrentProcedure() : nullptr;
}

ProcedureGame* CurrentGameProcedure() {
    return dynamic_cast<ProcedureGame*>(CurrentProcedure());
}
ProcedureTest* CurrentTestProcedure() {
    return dynamic_cast<ProcedureTest*>(CurrentProcedure());
}

// Points into the system's own record, so look it up for each call rather than keeping it. The
// readers below turn null into 0.
GameDataSystem::GameData* Data() {
    auto* s = SystemEntry::GetSystem<GameDataSystem>(SystemID::GameDataSystem);
    return s ? &s->Data() : nullptr;
}
}  // namespace

// The test procedure answers too: its shovel and camera, and always started.
ShovelEntity* CommonUtility::GetCurrentShovelEntity() {
    if (ProcedureGame* p = CurrentGameProcedure()) return p->CurrentShovelEntity();
    if (ProcedureTest* p = CurrentTestProcedure()) return p->CurrentShovelEntity();
    return nullptr;
}

CameraEntity* CommonUtility::GetCurrentCameraEntity() {
    if (ProcedureGame* p = CurrentGameProcedure()) return p->CurrentCameraEntity();
    if (ProcedureTest* p = CurrentTestProcedure()) return p->CurrentCameraEntity();
    return nullptr;
}

bool CommonUtility::IsGameStarted() {
    if (ProcedureGame* p = CurrentGameProcedure()) return p->IsGameStarted();
    return CurrentTestProcedure() != nullptr;
}

bool CommonUtility::CanPlayStart() {
    if (ProcedureGame* p = CurrentGameProcedure()) return p->IsPlayable();
    // The test scene plays at once; without any procedure nothing holds a touch back.
    return true;
}

int CommonUtility::CoinCount() {
    auto* d = Data();
    return d ? d->coinCount : 0;
}

int CommonUtility::BestScore() {
    auto* d = Data();
    return d ? d->bestScore : 0;
}

// Gives 0 while no GameDataSystem is registered, so a caller that picks a level by this number
// must run after that system was added.
int CommonUtility::CurrentLevel() {
    auto* d = Data();
    return d ? d->level : 0;
}

float CommonUtility::CurrentLevelProgress() {
    auto* progress = SystemEntry::GetSystem<LevelProgressSystem>(SystemID::LevelProgressSystem);
    return progress ? progress->CurrentLevelProgress() : 0.0f;
}

// Does nothing under the test procedure or without a procedure.
void CommonUtility::RestartGame() {
    if (ProcedureGame* p = CurrentGameProcedure()) p->RestartGame();
}

void CommonUtility::BeginReviveChoice() {
    SystemEntry::AddSystem(std::make_shared<ReviveSystem>());
}

bool CommonUtility::CanShowRewardAd() { return AdvertisementUtility::CanShowRewardAd(); }

engine::RoutineHandle CommonUtility::StartCoroutine(engine::Routine routine) {
    return Runner()->StartRoutine(std::move(routine));
}

// Tests the reference instead of calling Runner(), which would create a host object only to stop
// nothing on it.
void CommonUtility::StopCoroutine(engine::RoutineHandle handle) {
    if (runner) runner->StopRoutine(handle);
}

}  // namespace game
