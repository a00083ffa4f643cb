/*
 * Turns score events into device vibration with a minimum spacing. The switch and the interval are
 * read anew at each event, so a change in either takes effect at the next score change.
 */
#include "game/rules/VibrationSystem.h"

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "framework/event/EventComponent.h"
#include "game/core/Framework.h"
#include "game/core/GameEventID.h"
#include "game/core/SystemEntry.h"
#include "game/data/GameDataSystem.h"
#include "game/data/SettingUtility.h"

namespace game {

using framework::EventHandler;

VibrationSystem::~VibrationSystem() {
    if (subscribed) VibrationSystem::OnRemove();
}

void VibrationSystem::OnAdd() {
    auto* ev = Framework::Event();
    // The flag keeps a second OnAdd from subscribing the handler twice; OnRemove clears it, so the
    // system can be added again.
    if (!ev || subscribed) return;
    ev->Subscribe(GameEventID::OnScoreUpdated, EventHandler::Bind<&VibrationSystem::OnScoreUpdated>(this));
    subscribed = true;
}

void VibrationSystem::OnRemove() {
    SystemBase::OnRemove();
    auto* ev = Framework::Event();
    if (!subscribed || !ev) return;
    ev->Unsubscribe(GameEventID::OnScoreUpdated, EventHandler::Bind<&VibrationSystem::OnScoreUpdated>(this));
    subscribed = false;
}

void VibrationSystem::OnScoreUpdated(void*, const framework::GameEventArgs&) {
    auto* data = SystemEntry::GetSystem<GameDataSystem>(SystemID::GameDataSystem);
    if (!data || !data->Data().vibrationOn) return;
    const game::GameSetting* setting = SettingUtility::GameSetting();
    // Without the settings nothing says how often: the record's default spacing holds.
    float interval = setting ? setting->VibrationInterval() : game::GameSetting{}.VibrationInterval();
    float now = engine::Time::TimeSinceStart();
    // A skipped event leaves the stored time alone, so a steady stream of points still buzzes.
    // With an interval of 0.2 and a buzz at 10.0, a change at 10.1 is dropped and one at 10.25
    // vibrates.
    if (now - lastVibrationTime < interval) return;
    lastVibrationTime = now;
    engine::Device::Vibrate();
}

}  // namespace game
