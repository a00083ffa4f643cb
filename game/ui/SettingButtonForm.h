// The settings button in the corner of the ready screen. A press unfolds a
// panel with the vibration and sound switches; each is saved with the game
// data at once, so it survives a restart of the program. The fold state is not saved:
// the panel starts folded at every opening.
#pragma once

#include "framework/event/Subscription.h"
#include "framework/ui/UIFormLogic.h"
#include "game/core/GameEventArgs.h"

#include <array>

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

class SettingButtonForm : public framework::UIFormLogic {
public:
    /// Holds the settings button and its unfolding panel.
    engine::RectTransform* contentsParent = nullptr;
    engine::Button* settingButton = nullptr;
    engine::RectTransform* showPoint = nullptr;
    engine::RectTransform* hidePoint = nullptr;
    /// The panel that unfolds under the settings button.
    engine::RectTransform* toggleButtonParent = nullptr;
    engine::GameObject* vibrateButtonObject = nullptr;
    /// Shown while vibration is on.
    engine::GameObject* vibrateActiveObject = nullptr;
    /// Shown while vibration is off.
    engine::GameObject* vibrateDeActiveObject = nullptr;
    engine::GameObject* soundButtonObject = nullptr;
    /// Shown while sound is on.
    engine::GameObject* soundActiveObject = nullptr;
    /// Shown while sound is off.
    engine::GameObject* soundDeActiveObject = nullptr;
    /// Vertical scale of the folded panel.
    float collapseScale = 0.29f;
    bool isButtonsExpand = false;

    void OnInit(const framework::UserData& userData) override;
    void OnOpen(const framework::UserData& userData) override;
    void OnClose(bool isShutdown, const framework::UserData& userData) override;

    void OnSettingButtonClicked();
    void OnVibrateButtonClicked();
    void OnSoundButtonClicked();
    void SettingButtonShow();
    void SettingButtonHide();

    void OnGameStarted(void* sender, const OnGameStartedEventArgs& e);
    void OnLevelPassed(void* sender, const OnLevelPassedEventArgs& e);
    void OnGameReady(void* sender, const OnGameReadyEventArgs& e);

private:
    void ShowVibrationState();
    void ShowSoundState();
    std::array<framework::Subscription, 3> subscriptions;
};

}  // namespace game
