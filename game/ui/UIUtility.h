// Front door to the UI system: finds UISystem in the registry on every call
// and does nothing (or answers false / null) when there is none.
#pragma once

#include "game/ui/UISystem.h"

namespace game {

class UIUtility {
public:
    static void OpenForm(int formType, UISystem::OpenCallback onComplete = {}, std::any openData = {});
    static void OpenForm(int formType, std::any openData) { OpenForm(formType, {}, std::move(openData)); }
    static void CloseForm(int formType);
    static bool IsFormOpened(int formType);
    static UIFormStandIn* GetForm(int formType);
    template <typename T>
    static T* GetForm(int formType) {
        return dynamic_cast<T*>(GetForm(formType));
    }
    /// Covers the screen, fading in over `duration` seconds, when the mask form is open.
    static void ShowBlackMask(float duration);
    static void HideBlackMask(float duration);
    /// Turns the mask form's touch block on or off (nothing when the mask form is not open).
    static void EnableUIBlock(bool isEnable);
    /// True while the mask form's touch block is on.
    static bool IsUIBlockEnabled();
};

}  // namespace game
