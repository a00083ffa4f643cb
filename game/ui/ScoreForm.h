// STAND-IN for the score form until the HUD forms land: it remembers which
// style it was last switched to, so the revive flow can be followed.
#pragma once

#include "game/ui/FormType.h"
#include "game/ui/UISystem.h"

namespace game {

class ScoreForm : public UIFormStandIn {
public:
    enum class Style { Ready, GameStart, Revive, LevelPassed };
    ScoreForm() : UIFormStandIn(FormType::ScoreForm) {}
    void ShowGameStartStyle() { style = Style::GameStart; }
    void ShowReviveStyle() { style = Style::Revive; }
    Style CurrentStyle() const { return style; }

private:
    Style style = Style::Ready;
};

}  // namespace game
