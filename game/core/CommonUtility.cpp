/*
 * Answers each question by asking the current procedure or the saved-game system at the moment of
 * the call, so nothing here can go stale across procedure changes. When the source is absent the
 * answer is null, false or zero, and a restart does nothing. The only state kept is the reference
 * to the routine runner.
 */
#include "game/core/CommonUtility.h"

#include "engine/core/GameObject.h"
#include "framework/procedure/ProcedureComponent.h"
#include "game/core/Framework.h"
#include "game/core/ProcedureGame.h"
#include "game/core/SystemEntry.h"
#include "game/data/GameDataSystem.h"
#include "game/data/SettingLoadSystem.h"
#include "game/data/TableSystem.h"

namespace game {

namespace {
// Adds nothing to Behaviour; it exists so that routines have a component to run on.
class CoroutineRunner : public engine::Behaviour {};

engine::Ref<CoroutineRunner> runner;

CoroutineRunner* Runner() {
    // Tests the reference, not a "created" flag, so a runner that is gone is replaced on the next
    // request.
    if (!runner) {
        engine::GameObject* go = engine::GameObject::Create("Coroutine Handler");
        engine::GameObject::DontDestroyOnLoad(go);
        runner = go->AddComponent<CoroutineRunner>();
    }
    return runner.Get();
}

ProcedureGame* CurrentGameProcedure() {
    auto* p = Framework::Procedure();
    // The cast gives null when another kind of procedure is current, or none, which is how callers
    // learn that no game is running.
    return p ? dynamic_cast<ProcedureGame*>(p->CurrentProcedure()) : nullptr;
}

// Points at the system's own record, not a copy; use it at once and do not store it.
GameDataSystem::GameData* Data() {
    auto* s = SystemEntry::GetSystem<GameDataSystem>(SystemID::GameDataSystem);
    return s ? &s->Data() : nullptr;
}
}  // namespace

// The test procedure answers here too once it exists (its shovel, camera, and always started).
ShovelEntity* CommonUtility::GetCurrentShovelEntity() {
    ProcedureGame* p = CurrentGameProcedure();
    return p ? p->CurrentShovelEntity() : nullptr;
}

CameraEntity* CommonUtility::GetCurrentCameraEntity() {
    ProcedureGame* p = CurrentGameProcedure();
    return p ? p->CurrentCameraEntity() : nullptr;
}

bool CommonUtility::IsGameStarted() {
    ProcedureGame* p = CurrentGameProcedure();
    return p && p->IsGameStarted();
}

int CommonUtility::CoinCount() {
    auto* d = Data();
    return d ? d->coinCount : 0;
}

int CommonUtility::BestScore() {
    auto* d = Data();
    return d ? d->bestScore : 0;
}

int CommonUtility::CurrentLevel() {
    auto* d = Data();
    return d ? d->level : 0;
}

void CommonUtility::RestartGame() {
    if (ProcedureGame* p = CurrentGameProcedure()) p->RestartGame();
}

engine::RoutineHandle CommonUtility::StartCoroutine(engine::Routine routine) {
    return Runner()->StartRoutine(std::move(routine));
}

void CommonUtility::StopCoroutine(engine::RoutineHandle handle) {
    // Does not go through Runner(), which would create the object just to stop nothing.
    if (runner) runner->StopRoutine(handle);
}

}  // namespace game
