/*
 * Ties the field names used in form templates to the public members of the HUD and result forms.
 * RegisterFormTemplateComponents gives ComponentRegistry a reader lambda per form type, and that
 * lambda fills the component it is handed from a FieldReader. Object links go through Ref, while
 * numbers pass a range check first, either in FontSize, in Seconds or inline. A rejected number is
 * reported through the reader and the member keeps the value it had. The quoted names are what
 * templates must spell, so renaming one here means changing the templates that use it.
 */
#include "game/ui/FormTemplateComponents.h"

#include "engine/core/GameObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/CoinInfoForm.h"
#include "game/ui/ControlForm.h"
#include "game/ui/ControlTipForm.h"
#include "game/ui/LevelPassedForm.h"
#include "game/ui/LevelProgressForm.h"
#include "game/ui/RetryForm.h"
#include "game/ui/ScoreForm.h"
#include "game/ui/SettingButtonForm.h"
#include "game/ui/TitleForm.h"

namespace game {

using engine::ComponentRegistry;
using engine::FieldReader;

namespace {
// Reads into a local seeded from `out`, so the member changes only after the value has passed the
// check. With a member at 60, a template value of 72 is stored, while 0 or 1000 reports an error
// and leaves 60.
void FontSize(FieldReader& f, const char* name, float& out) {
    float v = out;
    if (!f.Float(name, v)) return;
    // Written as a negated range so that NaN is refused too: both comparisons are false for it,
    // which makes the whole test true. The form `v <= 0 || v >= 1000` would let NaN through.
    if (!(v > 0 && v < 1000))
        f.Error(name, "expected a font size above 0 and below 1000");
    else
        out = v;
}

// Works like FontSize with both ends excluded: 0.3 is stored, while 0 and 600 are errors that
// leave `out` as it was.
void Seconds(FieldReader& f, const char* name, float& out) {
    float v = out;
    if (!f.Float(name, v)) return;
    if (!(v > 0 && v < 600))
        f.Error(name, "expected seconds above 0");
    else
        out = v;
}
}  // namespace

// The lambdas capture nothing, so they hold no state between components and write only to the `c`
// they are given.
void RegisterFormTemplateComponents() {
    ComponentRegistry::Register<ControlForm>(
        "ControlForm", [](ControlForm& c, FieldReader& f) { f.Ref("touchAreaObject", c.touchAreaObject); });
    ComponentRegistry::Register<TitleForm>("TitleForm", [](TitleForm& c, FieldReader& f) {
        f.Ref("titleRectTransform", c.titleRectTransform);
        Seconds(f, "scaleDownDuration", c.scaleDownDuration);
    });
    ComponentRegistry::Register<ControlTipForm>("ControlTipForm", [](ControlTipForm& c, FieldReader& f) {
        f.Ref("finger", c.finger);
        f.Ref("touchRing", c.touchRing);
    });
    // The text points and the font sizes are separate sets of names and are not spelled alike: the
    // point uses "levelPass" where the size uses "levelPassed". Copy the names exactly when adding
    // a state.
    ComponentRegistry::Register<ScoreForm>("ScoreForm", [](ScoreForm& c, FieldReader& f) {
        f.Ref("scoreText", c.scoreText);
        f.Ref("scoreTextRectTransform", c.scoreTextRectTransform);
        f.Ref("bestScoreRoot", c.bestScoreRoot);
        f.Ref("bestScoreText", c.bestScoreText);
        f.Ref("gameReadyScoreTextPoint", c.gameReadyScoreTextPoint);
        f.Ref("inGameScoreTextPoint", c.inGameScoreTextPoint);
        f.Ref("levelPassScoreTextPoint", c.levelPassScoreTextPoint);
        f.Ref("reviveScoreTextPoint", c.reviveScoreTextPoint);
        f.Ref("gameReadyBestScoreTextPoint", c.gameReadyBestScoreTextPoint);
        f.Ref("inGameBestScoreTextPoint", c.inGameBestScoreTextPoint);
        f.Ref("reviveBestScoreTextPoint", c.reviveBestScoreTextPoint);
        // Sizes are checked one by one, so a bad one keeps its own default and the others are
        // still read.
        FontSize(f, "gameReadyScoreFontSize", c.gameReadyScoreFontSize);
        FontSize(f, "inGameScoreFontSize", c.inGameScoreFontSize);
        FontSize(f, "levelPassedScoreFontSize", c.levelPassedScoreFontSize);
        FontSize(f, "reviveScoreFontSize", c.reviveScoreFontSize);
    });
    ComponentRegistry::Register<LevelProgressForm>(
        "LevelProgressForm", [](LevelProgressForm& c, FieldReader& f) {
            f.Ref("contentRoot", c.contentRoot);
            f.Ref("levelProgressImage", c.levelProgressImage);
            f.Ref("levelText", c.levelText);
            f.Ref("gameReadyContentPoint", c.gameReadyContentPoint);
            f.Ref("inGameContentPoint", c.inGameContentPoint);
        });
    ComponentRegistry::Register<CoinInfoForm>("CoinInfoForm", [](CoinInfoForm& c, FieldReader& f) {
        f.Ref("coinInfoParent", c.coinInfoParent);
        f.Ref("coinCountText", c.coinCountText);
        f.Ref("infoShowPoint", c.infoShowPoint);
        f.Ref("infoHidePoint", c.infoHidePoint);
        f.Ref("coinIcon", c.coinIcon);
    });
    ComponentRegistry::Register<SettingButtonForm>(
        "SettingButtonForm", [](SettingButtonForm& c, FieldReader& f) {
            f.Ref("contentsParent", c.contentsParent);
            f.Ref("settingButton", c.settingButton);
            f.Ref("showPoint", c.showPoint);
            f.Ref("hidePoint", c.hidePoint);
            f.Ref("toggleButtonParent", c.toggleButtonParent);
            f.Ref("vibrateButtonObject", c.vibrateButtonObject);
            f.Ref("vibrateActiveObject", c.vibrateActiveObject);
            f.Ref("vibrateDeActiveObject", c.vibrateDeActiveObject);
            f.Ref("soundButtonObject", c.soundButtonObject);
            f.Ref("soundActiveObject", c.soundActiveObject);
            f.Ref("soundDeActiveObject", c.soundDeActiveObject);
            // Checked inline because 0 is a valid scale here, unlike in the helpers above: both 0
            // and 1 are accepted, and 1.2 is an error that keeps the current value.
            float scale = c.collapseScale;
            if (f.Float("collapseScale", scale)) {
                if (!(scale >= 0 && scale <= 1))
                    f.Error("collapseScale", "expected a scale from 0 to 1");
                else
                    c.collapseScale = scale;
            }
        });
    // LevelPassedForm tests these pointers for null before using them, so one left unset drops
    // only its own part of the display.
    ComponentRegistry::Register<LevelPassedForm>("LevelPassedForm", [](LevelPassedForm& c, FieldReader& f) {
        f.Ref("titleRectTransform", c.titleRectTransform);
        f.Ref("nextButton", c.nextButton);
        f.Ref("coinsText", c.coinsText);
        f.Ref("scoreText", c.scoreText);
        f.Ref("bestText", c.bestText);
        f.Ref("newBestRoot", c.newBestRoot);
    });
    ComponentRegistry::Register<RetryForm>("RetryForm", [](RetryForm& c, FieldReader& f) {
        f.Ref("titleText", c.titleText);
        f.Ref("titleShowPoint", c.titleShowPoint);
        f.Ref("titleHidePoint", c.titleHidePoint);
        f.Ref("restartButton", c.restartButton);
        f.Ref("reviveButton", c.reviveButton);
        f.Ref("reviveCountDownImage", c.reviveCountDownImage);
        // Zero is refused, so a template cannot use it to turn the countdown off; the component's
        // own default stays instead.
        Seconds(f, "reviveCountDown", c.reviveCountDown);
        f.Ref("noThanksText", c.noThanksText);
    });
}

}  // namespace game
