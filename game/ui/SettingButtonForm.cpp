/*
 * Runs the settings button, its folding panel and the two switches in it. A tap on a switch flips
 * the flag in the game data, saves it and redraws the on/off objects from that same data, so the
 * display has no copy of its own to keep in step. Game events slide the whole group between its
 * show and hide points, independently of whether the panel is folded. Opening resets both the fold
 * and the position before the subscriptions are made.
 */
#include "game/ui/SettingButtonForm.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/SoundUtility.h"
#include "game/core/SystemEntry.h"
#include "game/data/GameDataSystem.h"
#include "game/ui/UIUtility.h"
#include "tween/Shortcuts.h"

namespace game {

namespace {
constexpr float kFoldSeconds = 0.2f;
constexpr float kSlideSeconds = 0.5f;

GameDataSystem* GameData() {
    return SystemEntry::GetSystem<GameDataSystem>(SystemID::GameDataSystem);
}
}  // namespace

void SettingButtonForm::OnInit(const framework::UserData&) {
    if (settingButton) settingButton->onClick.AddListener([this] { OnSettingButtonClicked(); });
    UIUtility::AddEventListener(vibrateButtonObject, engine::EventTriggerType::PointerClick,
                                [this](engine::BaseEventData&) { OnVibrateButtonClicked(); });
    if (soundButtonObject)
        UIUtility::AddEventListener(soundButtonObject, engine::EventTriggerType::PointerClick,
                                    [this](engine::BaseEventData&) { OnSoundButtonClicked(); });
}

void SettingButtonForm::OnOpen(const framework::UserData&) {
    if (toggleButtonParent) {
        // A fold or unfold still running from before would overwrite the scale set next. Only y
        // shrinks, to 0.29 by default, so the folded panel keeps its full width.
        tween::Tweens::Kill(toggleButtonParent->transform());
        toggleButtonParent->transform()->SetLocalScale({1, collapseScale, 1});
    }
    if (contentsParent && showPoint) {
        tween::Tweens::Kill(contentsParent->transform());
        contentsParent->transform()->SetPosition(showPoint->transform()->Position());
    }
    // Must agree with the folded scale set above, since the next tap picks its direction from this
    // flag alone.
    isButtonsExpand = false;
    ShowVibrationState();
    ShowSoundState();

    auto* ev = Framework::Event();
    // Comes after the visual reset, so a repeated opening still resets the panel but does not
    // subscribe a second time.
    if (!ev || subscriptions.front()) return;
    subscriptions = {
        ev->Subscribe<&SettingButtonForm::OnGameStarted>(this),
        ev->Subscribe<&SettingButtonForm::OnLevelPassed>(this),
        ev->Subscribe<&SettingButtonForm::OnGameReady>(this),
    };
}

void SettingButtonForm::OnClose(bool, const framework::UserData&) {
    subscriptions = {};
}

// The flag says which state the panel is heading for, not that the tween has finished. A tap
// during an unfold therefore folds from the scale reached so far.
void SettingButtonForm::OnSettingButtonClicked() {
    SoundUtility::PlayEffect(SoundEffect::UIClick);
    if (toggleButtonParent) {
        if (isButtonsExpand)
            tween::DOScale(toggleButtonParent->transform(), {1, collapseScale, 1}, kFoldSeconds);
        else
            tween::DOScale(toggleButtonParent->transform(), {1, 1, 1}, kFoldSeconds)
                .SetEase(tween::Ease::OutBack);
    }
    // Flipped only after the branch above has read the old value: false unfolds the panel to full
    // height and becomes true, and the next tap folds it again.
    isButtonsExpand = !isButtonsExpand;
}

// Without the game data system the tap does nothing at all, not even the click sound. Otherwise
// the flag is changed first, because both the save and the redraw read it.
void SettingButtonForm::OnVibrateButtonClicked() {
    GameDataSystem* data = GameData();
    if (!data) return;
    data->Data().vibrationOn = !data->Data().vibrationOn;
    data->SaveData();
    ShowVibrationState();
    SoundUtility::PlayEffect(SoundEffect::UIClick);
}

void SettingButtonForm::OnSoundButtonClicked() {
    GameDataSystem* data = GameData();
    if (!data) return;
    data->Data().soundOn = !data->Data().soundOn;
    data->SaveData();
    ShowSoundState();
    // Switched on, the click confirms it; switched off, what plays stops.
    SoundUtility::ApplySoundSwitch();
    SoundUtility::PlayEffect(SoundEffect::UIClick);
}

// One flag drives both objects in opposite ways, so with both set exactly one is active. Without
// game data they stay as they are.
void SettingButtonForm::ShowSoundState() {
    GameDataSystem* data = GameData();
    if (!data) return;
    bool on = data->Data().soundOn;
    if (soundActiveObject) soundActiveObject->SetActive(on);
    if (soundDeActiveObject) soundDeActiveObject->SetActive(!on);
}

void SettingButtonForm::ShowVibrationState() {
    GameDataSystem* data = GameData();
    if (!data) return;
    bool on = data->Data().vibrationOn;
    if (vibrateActiveObject) vibrateActiveObject->SetActive(on);
    if (vibrateDeActiveObject) vibrateDeActiveObject->SetActive(!on);
}

void SettingButtonForm::SettingButtonShow() {
    if (!contentsParent || !showPoint) return;
    tween::DOMove(contentsParent->transform(), showPoint->transform()->Position(), kSlideSeconds)
        .SetEase(tween::Ease::OutCubic);
}

// Moves with the default ease, while SettingButtonShow slows down towards its end point. A missing
// point leaves the group where it stands.
void SettingButtonForm::SettingButtonHide() {
    if (!contentsParent || !hidePoint) return;
    tween::DOMove(contentsParent->transform(), hidePoint->transform()->Position(), kSlideSeconds);
}

void SettingButtonForm::OnGameStarted(void*, const OnGameStartedEventArgs&) {
    SettingButtonHide();
}

void SettingButtonForm::OnLevelPassed(void*, const OnLevelPassedEventArgs&) {
    SettingButtonShow();
}

// On level 1 the group slides out of the place OnOpen gave it; from level 2 on it slides back in,
// or stays put if it is already there.
void SettingButtonForm::OnGameReady(void*, const OnGameReadyEventArgs&) {
    if (CommonUtility::CurrentLevel() == 1)
        SettingButtonHide();
    else
        SettingButtonShow();
}

}  // namespace game
