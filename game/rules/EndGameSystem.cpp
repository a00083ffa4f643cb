/*
 * Drives the last phase of a run as a small state machine fed by four events and a per-frame
 * timer. The start of the end roll sets enterEndGame, the next generated roll sets
 * endRollGenerated, and only then does OnUpdate count time. A bonus box coin, the timer or the end
 * point leads to EnterGameEvaluation, which removes this system and adds a LevelPassedSystem
 * carrying the coin count taken at construction.
 */
#include "game/rules/EndGameSystem.h"

#include "framework/event/EventComponent.h"
#include "game/camera/CameraEntity.h"
#include "game/camera/CameraFocusRoll.h"
#include "game/camera/CameraFocusShovelWhenEnd.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemEntry.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/rules/LevelPassedSystem.h"
#include "game/shovel/ShovelEntity.h"
#include "tween/Shortcuts.h"

namespace game {

// The coin count is read here, before any handler can run, so coins won later in the run do not
// enter it. Without an event component the subscriptions stay empty and the flags keep their
// initial false.
EndGameSystem::EndGameSystem() : coinsAtRunStart(CommonUtility::CoinCount()) {
    auto* ev = Framework::Event();
    if (!ev) return;
    subscriptions = {
        ev->Subscribe<&EndGameSystem::OnRollStartGenerate>(this),
        ev->Subscribe<&EndGameSystem::OnRollGenerated>(this),
        ev->Subscribe<&EndGameSystem::OnPickCoinFromBonusBox>(this),
        ev->Subscribe<&EndGameSystem::OnShovelReachLevelEndPoint>(this),
    };
}

void EndGameSystem::OnRemove() {
    SystemBase::OnRemove();
    subscriptions = {};
}

// Rolls whose settings are not those of an end roll leave the state alone, and once enterEndGame
// is set later starts are ignored, so the camera component is swapped at most once here.
void EndGameSystem::OnRollStartGenerate(void*, const OnRollStartGenerateEventArgs& e) {
    if (enterEndGame) return;
    RollMeshGenerator* generator = e.rollMeshGenerator.Get();
    // The record may outlive its generator (grown and thrown before the dispatch).
    if (!generator || !generator->GenerateSetting() || !generator->GenerateSetting()->IsEndRoll()) return;
    enterEndGame = true;
    if (CameraEntity* camera = CommonUtility::GetCurrentCameraEntity()) {
        camera->RemoveComponent(EntityComponentID::CameraFocusShovel);
        camera->AddComponent<CameraFocusShovelWhenEnd>(camera->CachedTransform(), camera->CameraTransform(),
                                                       camera->CameraSetting());
    }
}

void EndGameSystem::OnRollGenerated(void*, const OnRollGeneratedEventArgs& e) {
    if (!enterEndGame) return;
    // Set ahead of the camera check, so the forced end still counts down when there is no camera.
    endRollGenerated = true;
    CameraEntity* camera = CommonUtility::GetCurrentCameraEntity();
    if (!camera) return;
    Roll* roll = e.roll.Get();
    camera->AddComponent<CameraFocusRoll>(camera->CachedTransform(), camera->CameraTransform(), roll);
    camera->RemoveComponent(EntityComponentID::CameraFocusShovel);
    camera->RemoveComponent(EntityComponentID::CameraFocusShovelWhenEnd);
    RemoveShovelComponents();
}

void EndGameSystem::OnPickCoinFromBonusBox(void*, const OnPickCoinFromBonusBoxEventArgs&) {
    if (enterEndGame) EnterGameEvaluation(false);
}

// Needs no end roll: endRollGenerated is left as it is, since the evaluation follows at once and
// does not wait for the timer.
void EndGameSystem::OnShovelReachLevelEndPoint(void*, const OnShovelReachLevelEndPointEventArgs&) {
    enterEndGame = true;
    RemoveShovelComponents();
    EnterGameEvaluation(true);
}

void EndGameSystem::OnUpdate(float deltaTime) {
    if (!endRollGenerated || !avaliable) return;
    forceEndTimer += deltaTime;
    // With steps of 0.5 s the tenth update brings the timer to 5.0 and evaluates.
    if (forceEndTimer >= MaxEndTime) EnterGameEvaluation(false);
}

void EndGameSystem::RemoveShovelComponents() {
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    if (!shovel) return;
    for (int id : {EntityComponentID::ShovelMovement, EntityComponentID::ShovelPare,
                   EntityComponentID::ShovelInput, EntityComponentID::ShovelBlockWallCheck,
                   EntityComponentID::ShovelBlockOnStickCheck, EntityComponentID::ShovelLevelEndPointCheck})
        shovel->RemoveComponent(id);
}

void EndGameSystem::EnterGameEvaluation(bool evaluateImmediately) {
    // Two reasons can arrive in one dispatch (a box opened as the timer runs
    // out): the first one evaluates, the rest find the system gone.
    if (!avaliable) return;
    // The evaluation can come before or after the throw, so all three focus components are
    // removed, whichever is active.
    if (CameraEntity* camera = CommonUtility::GetCurrentCameraEntity()) {
        camera->RemoveComponent(EntityComponentID::CameraFocusShovel);
        camera->RemoveComponent(EntityComponentID::CameraFocusShovelWhenEnd);
        camera->RemoveComponent(EntityComponentID::CameraFocusRoll);
    }
    SystemEntry::RemoveSystem(this);
    const int coins = coinsAtRunStart;
    if (evaluateImmediately) {
        SystemEntry::AddSystem(std::make_shared<LevelPassedSystem>(coins));
        return;
    }
    // The callback captures the coin count by value and not this system, which was already removed
    // when it runs 2 s later.
    tween::NewSequence().AppendInterval(kPassDelay).AppendCallback([coins] {
        // A restart in the meantime (nothing in the game does one) leaves nothing to pass.
        if (!SystemEntry::ContainSystem(SystemID::LevelPassSystem))
            SystemEntry::AddSystem(std::make_shared<LevelPassedSystem>(coins));
    });
}

}  // namespace game
