// STAND-IN for the settings button form until the HUD forms land: it
// remembers whether its button was last shown or hidden.
#pragma once

#include "game/ui/FormType.h"
#include "game/ui/UISystem.h"

namespace game {

class SettingButtonForm : public UIFormStandIn {
public:
    SettingButtonForm() : UIFormStandIn(FormType::SettingButtonForm) {}
    void SettingButtonShow() { buttonShown = true; }
    void SettingButtonHide() { buttonShown = false; }
    bool ButtonShown() const { return buttonShown; }

private:
    bool buttonShown = true;
};

}  // namespace game
