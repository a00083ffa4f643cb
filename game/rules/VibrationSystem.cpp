/*
 * Listens for score changes and turns some of them into a buzz, limited by the saved switch and a
 * minimum spacing.
 */
#include "game/rules/VibrationSystem.h"

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/SystemEntry.h"
#include "game/data/GameDataSystem.h"
#include "game/data/SettingUtility.h"

namespace game {

void VibrationSystem::OnAdd() {
    auto* ev = Framework::Event();
    // An existing subscription is kept, so a repeated call does not make each score change arrive
    // twice.
    if (!ev || scoreUpdatedSubscription) return;
    scoreUpdatedSubscription = ev->Subscribe<&VibrationSystem::OnScoreUpdated>(this);
}

void VibrationSystem::OnRemove() {
    SystemBase::OnRemove();
    scoreUpdatedSubscription.Reset();
}

void VibrationSystem::OnScoreUpdated(void*, const OnScoreUpdatedEventArgs&) {
    auto* data = SystemEntry::GetSystem<GameDataSystem>(SystemID::GameDataSystem);
    if (!data || !data->Data().vibrationOn) return;
    const game::GameSetting* setting = SettingUtility::GameSetting();
    // Without the settings nothing says how often: the record's default spacing holds.
    float interval = setting ? setting->VibrationInterval() : game::GameSetting{}.VibrationInterval();
    float now = engine::Time::TimeSinceStart();
    // With a spacing of 0.1 s and a buzz at 5.00, a change at 5.06 is dropped and one at 5.12
    // buzzes. Dropped changes leave the stored time alone, so a steady stream of points cannot
    // hold off the next buzz.
    if (now - lastVibrationTime < interval) return;
    lastVibrationTime = now;
    engine::Device::Vibrate();
}

}  // namespace game
