// The advertisement the local ad network puts on screen: a full-screen house
// ad for Curlwood drawn with the game's own UI (a canvas above everything,
// images, texts, buttons), with a countdown and a close button. It only
// draws and counts; the network decides what each moment means.
//
// The interstitial's close button appears when the countdown ends. The
// rewarded kind shows it from the start ("closing now gives no reward") and
// announces the end of its countdown, which is when the reward is earned.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <functional>

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace sdk {

class HouseAd : public engine::Behaviour {
public:
    enum class Kind { Interstitial, Rewarded };

    /// Builds the ad on a new object that survives scene changes.
    static HouseAd* Open(Kind kind, float countdownSeconds);

    std::function<void()> onCountdownEnd;  ///< once, when the countdown reaches 0
    std::function<void()> onClose;         ///< the close button was pressed
    std::function<void()> onClick;         ///< the ad itself was pressed

    Kind AdKind() const { return kind; }
    /// Seconds of the countdown left (0 once it ended).
    float Remaining() const { return remaining; }
    bool CountdownEnded() const { return ended; }
    bool CloseOffered() const;

    /// What a press of the close button does (when it is offered).
    void PressClose();
    /// What a press on the ad does.
    void PressAd();

    void Update() override;

private:
    void Build(Kind kind, float countdownSeconds);
    void ShowCountdown();

    Kind kind = Kind::Interstitial;
    float remaining = 0;
    bool ended = false;
    int shownSeconds = -1;
    float countdownLength = 0;  ///< seconds the countdown started from
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Image> timerImage;
    engine::Ref<engine::Text> secondsText;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> closeLabel;
    char line[64] = {};
};

}  // namespace sdk
