/*
 * Counts points from two sources, timed ticks during a roll and broken blocks, and passes both
 * through IncreaseScore, which updates the sums and then tells listeners. The start of a roll
 * resets the tick state and asks for a label, which arrives later through a callback. The end of a
 * roll, by throw or break, stops the ticks and drops the label whether it is loaded or still on
 * its way. The event subscriptions last from construction to removal.
 */
#include "game/rules/ScoreSystem.h"

#include "framework/entity/EntityLogicBase.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SystemEntry.h"
#include "game/data/SettingLoadSystem.h"
#include "game/entities/EntityGroupName.h"
#include "game/entities/EntityUtility.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/rules/BreakScoreTextEntity.h"

namespace game {

ScoreSystem::ScoreSystem() {
    auto* ev = Framework::Event();
    if (!ev) return;
    subscriptions = {
        ev->Subscribe<&ScoreSystem::OnRollStartGenerate>(this),
        ev->Subscribe<OnRollGeneratedEventArgs, &ScoreSystem::OnRollEnd>(this),
        ev->Subscribe<OnShovelBrokenEventArgs, &ScoreSystem::OnRollEnd>(this),
        ev->Subscribe<&ScoreSystem::OnBlockBroken>(this),
    };
}

ScoreSystem::~ScoreSystem() {
    // The qualified name fixes the call to this class's version, the one that releases the load,
    // the label and the subscriptions.
    if (avaliable) ScoreSystem::OnRemove();
}

void ScoreSystem::OnRemove() {
    SystemBase::OnRemove();
    CancelMultipleTextLoad();
    HideMultipleText();
    subscriptions = {};
}

int ScoreSystem::Level() {
    return CommonUtility::CurrentLevel();
}

void ScoreSystem::IncreaseScore(int score) {
    // The roll's sum is cleared only when the next roll starts, so a block smashed between rolls
    // still adds to the previous roll's points.
    scoreThisRoll += score;
    totalScore += score;
    if (auto* ev = Framework::Event())
        ev->Fire(this, OnScoreUpdatedEventArgs::Create(scoreThisRoll, totalScore));
}

void ScoreSystem::OnRollStartGenerate(void*, const OnRollStartGenerateEventArgs& args) {
    auto* settings = SystemEntry::GetSystem<SettingLoadSystem>(SystemID::SettingLoadSystem);
    // Five ticks per second give a spacing of 0.2 s. The test for a positive rate keeps zero out
    // of the division; without a usable setting the earlier spacing stays.
    if (settings && settings->GameSetting() && settings->GameSetting()->ScoreIncreaseTimePerSeconds() > 0)
        scoreOncePerSeconds =
            1.0f / static_cast<float>(settings->GameSetting()->ScoreIncreaseTimePerSeconds());
    scoreThisRoll = 0;
    startScoring = true;
    currentScoreMultiple = 1;
    scoringTimer = 0;
    multipleIncreaseScoreCount = 0;

    // Cancelled before the new request, so a late label from the earlier roll cannot take the
    // place of the new one.
    CancelMultipleTextLoad();
    // A label from an earlier roll that never ended (no throw heard) goes too:
    // one label at a time.
    HideMultipleText();
    engine::Handle<RollMeshGenerator> generator = args.rollMeshGenerator;
    // `this` is safe: the load is cancelled before the system is removed or freed.
    multipleTextLoad = EntityUtility::ShowEntity(
        kMultipleTextAsset, EntityGroupName::ScoreText, [this, generator](framework::Entity* entity) {
            auto* label = entity ? dynamic_cast<ScoreMultipleTextEntity*>(entity->Logic()) : nullptr;
            if (!label) return;
            currentScoreMultipleTextEntity = label;
            label->AttachToRoll(generator);
            // The multiplier may have risen while the label loaded, so the value of this moment is
            // used and not the 1 the roll began with.
            label->UpdateScoreMultiple(currentScoreMultiple);
        });
}

void ScoreSystem::OnRollEnd(void*, const framework::GameEventArgs&) {
    // Both steps are needed: the first stops a label that is still loading, the second hides one
    // already on screen.
    CancelMultipleTextLoad();
    HideMultipleText();
    startScoring = false;
    currentScoreMultiple = 1;
}

void ScoreSystem::OnBlockBroken(void*, const OnBlockBrokenEventArgs& args) {
    // On level 3 a block brings 3 * 100 = 300 points; the roll's multiplier plays no part.
    int score = Level() * kBlockScore;
    IncreaseScore(score);
    engine::Vector3 position = args.blockPosition;
    // The floating number hides itself; it does not need the system, so nobody holds its show.
    EntityUtility::ShowEntity(kBreakScoreTextAsset, EntityGroupName::ScoreText,
                              [position, score](framework::Entity* entity) {
                                  auto* text =
                                      entity ? dynamic_cast<BreakScoreTextEntity*>(entity->Logic()) : nullptr;
                                  if (text) text->ShowScore(position, score);
                              })
        .Detach();
}

void ScoreSystem::OnUpdate(float deltaTime) {
    if (!startScoring) return;
    scoringTimer += deltaTime;
    if (scoringTimer < scoreOncePerSeconds) return;
    // The remainder carries; one tick per frame at most, so slow frames fall
    // behind rather than bunch up.
    scoringTimer -= scoreOncePerSeconds;
    multipleIncreaseScoreCount += 1;
    // Paid before the multiplier is raised, so a rise counts from the next tick. On level 2 with a
    // rise every 3 ticks, the first three ticks bring 2 points each and the fourth brings 4.
    IncreaseScore(Level() * currentScoreMultiple);
    auto* settings = SystemEntry::GetSystem<SettingLoadSystem>(SystemID::SettingLoadSystem);
    if (!settings || !settings->GameSetting()) return;
    if (multipleIncreaseScoreCount >= settings->GameSetting()->ScoreMultipleIncreasePerScoreIncreaseCount()) {
        multipleIncreaseScoreCount = 0;
        currentScoreMultiple += 1;
        // The label may still be loading here; its callback then picks up the raised value.
        if (ScoreMultipleTextEntity* label = currentScoreMultipleTextEntity.Get())
            label->UpdateScoreMultiple(currentScoreMultiple);
    }
}

void ScoreSystem::CancelMultipleTextLoad() {
    multipleTextLoad.Cancel();
}

void ScoreSystem::HideMultipleText() {
    if (ScoreMultipleTextEntity* label = currentScoreMultipleTextEntity.Get())
        if (label->Available()) EntityUtility::HideEntity(label->Entity());
    currentScoreMultipleTextEntity.Reset();
}

}  // namespace game
