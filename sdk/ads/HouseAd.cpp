/*
 * Builds a full-screen ad out of UI objects and runs its countdown. Open creates the object and
 * Build assembles the parts; Update then takes unscaled time off the countdown until it reaches
 * zero, reveals the close button and reports the end once. Presses and the end go out through
 * callbacks that the owner sets after Open returns, so they may be empty and are tested before
 * each call. Nothing here removes the ad: a press on Close only tells the owner.
 */
#include "sdk/ads/HouseAd.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdio>

namespace sdk {

using namespace engine;

namespace {

// Above every form the game can stack (groups x 100 + depth).
constexpr int kSortingOrder = 30000;
constexpr int kUiLayer = 5;

// Both anchors sit on one point, so size is a fixed extent and position an offset from that point
// of the parent. The close button, anchored at {1, 1} and moved by {-110, -110}, therefore stays
// near its corner on any screen shape.
RectTransform* Place(Transform* parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetSize(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

Text* Label(Transform* parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size,
            const char* text, float fontSize, Color color) {
    auto* t = Place(parent, name, anchor, position, size)->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    // Text takes no touches, so a press on "Play now" or "Close" reaches the button underneath it.
    t->raycastTarget = false;
    return t;
}

}  // namespace

HouseAd* HouseAd::Open(Kind kind, float countdownSeconds) {
    GameObject* go = GameObject::Create("HouseAd");
    GameObject::DontDestroyOnLoad(go);
    go->SetLayer(kUiLayer);
    auto* ad = go->AddComponent<HouseAd>();
    ad->Build(kind, countdownSeconds);
    return ad;
}

void HouseAd::Build(Kind k, float countdownSeconds) {
    kind = k;
    // A negative length counts as 0, which ends the countdown at the first Update.
    remaining = countdownSeconds > 0 ? countdownSeconds : 0;
    GameObject* go = gameObject();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->SetSortingOrder(kSortingOrder);
    Transform* root = go->transform();

    // The backdrop takes every touch, so nothing of the game below is hit.
    GameObject* back = GameObject::Create("Backdrop", root);
    back->SetLayer(kUiLayer);
    RectTransform* backRect = RectTransform::Of(back);
    // Anchors on opposite corners with a zero size delta stretch the backdrop over the whole
    // canvas, whatever its size.
    backRect->SetAnchorMin({0, 0});
    backRect->SetAnchorMax({1, 1});
    backRect->SetSizeDelta({0, 0});
    backRect->SetAnchoredPosition({0, 0});
    back->AddComponent<Image>()->color = Color(0.16f, 0.11f, 0.07f, 1);

    Label(root, "Title", {0.5f, 0.78f}, {0, 0}, {1000, 180}, "Curlwood", 150, Color(1, 0.86f, 0.55f, 1));
    Label(root, "Tagline", {0.5f, 0.68f}, {0, 0}, {1000, 80}, "Pare the stick. Curl the roll.", 52,
          Color(0.95f, 0.92f, 0.85f, 1));
    Label(root, "Tagline 2", {0.5f, 0.63f}, {0, 0}, {1000, 80}, "Smash the wall.", 52,
          Color(0.95f, 0.92f, 0.85f, 1));

    // A big warm tile in the wood's colour: pressing it is a click on the ad.
    RectTransform* roll = Place(root, "Roll", {0.5f, 0.42f}, {0, 0}, {520, 520});
    roll->gameObject()->AddComponent<Image>()->color = Color(0.86f, 0.62f, 0.34f, 1);
    Label(roll->transform(), "Play", {0.5f, 0.5f}, {0, 0}, {500, 120}, "Play now", 70,
          Color(0.2f, 0.12f, 0.05f, 1));
    // The button handlers hold the ad weakly: a press that arrives after its destruction finds
    // null and does nothing.
    Ref<HouseAd> self(this);
    auto* rollButton = roll->gameObject()->AddComponent<Button>();
    rollButton->onClick.AddListener([self] {
        if (HouseAd* ad = self.Get()) ad->PressAd();
    });

    countdownText = Label(root, "Countdown", {0.5f, 0.16f}, {0, 0}, {1000, 90}, "", 56, Color(1, 1, 1, 0.9f));
    // A clock that empties with the countdown.
    auto* clock =
        Place(root, "Clock", {0.5f, 0.16f}, {-330, 0}, {80, 80})->gameObject()->AddComponent<Image>();
    clock->color = Color(1, 0.86f, 0.55f, 1);
    clock->type = Image::Type::Filled;
    clock->fillMethod = Image::FillMethod::Radial360;
    clock->fillOrigin = Image::Top;
    clock->raycastTarget = false;
    timerImage = clock;
    // Kept as the divisor for the clock's fill, because remaining itself shrinks.
    countdownLength = remaining;

    RectTransform* close = Place(root, "Close", {1, 1}, {-110, -110}, {170, 110});
    close->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, 0.55f);
    closeLabel =
        Label(close->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {170, 110}, "Close", 44, Color(1, 1, 1, 1));
    closeButton = close->gameObject()->AddComponent<Button>();
    closeButton->onClick.AddListener([self] {
        if (HouseAd* ad = self.Get()) ad->PressClose();
    });
    // An interstitial cannot be closed before its countdown ends.
    close->gameObject()->SetActive(kind == Kind::Rewarded);
    // Writes the first text without waiting for Update: shownSeconds starts at -1, which no count
    // from 0 upwards equals.
    ShowCountdown();
}

bool HouseAd::CloseOffered() const {
    return closeButton && closeButton->gameObject()->ActiveSelf();
}

void HouseAd::PressClose() {
    // A hidden button is not offered, so a direct call from code cannot cut an interstitial's
    // countdown short either.
    if (!CloseOffered()) return;
    if (onClose) onClose();
}

void HouseAd::PressAd() {
    if (onClick) onClick();
}

void HouseAd::Update() {
    if (ended) return;
    // Unscaled time keeps the countdown going while the game's time scale is 0.
    remaining -= Time::UnscaledDeltaTime();
    if (remaining > 0) {
        ShowCountdown();
        return;
    }
    // The last step usually overshoots; with 0.01 s left and a frame of 0.016 s, remaining would
    // stay at -0.006.
    remaining = 0;
    // Set before ShowCountdown, which chooses its final wording by it, and before the callback,
    // which must run only once.
    ended = true;
    if (closeButton) closeButton->gameObject()->SetActive(true);
    ShowCountdown();
    // Comes last, so the listener already finds the close button offered and Remaining() at 0.
    if (onCountdownEnd) onCountdownEnd();
}

void HouseAd::ShowCountdown() {
    if (Image* clock = timerImage.Get())
        clock->SetFillAmount(countdownLength > 0 ? remaining / countdownLength : 0);
    if (!countdownText) return;
    // Rounded up, so 4.2 s left reads as 5 and 0 is not reached while time remains.
    int seconds = static_cast<int>(std::ceil(remaining));
    // The text is rewritten only when the whole second changes. A countdown of length 0 has
    // already shown 0 in Build, so ended has to let its final text through.
    if (seconds == shownSeconds && !ended) return;
    shownSeconds = seconds;
    if (kind == Kind::Rewarded) {
        if (ended)
            std::snprintf(line, sizeof line, "Reward earned");
        else
            std::snprintf(line, sizeof line, "Reward in %d s", seconds);
        // The button says "Skip" as long as closing would still give up the reward.
        if (closeLabel) closeLabel->text = ended ? "Close" : "Skip";
    } else {
        if (ended)
            std::snprintf(line, sizeof line, " ");
        else
            std::snprintf(line, sizeof line, "Close in %d s", seconds);
    }
    countdownText->text = line;
}

}  // namespace sdk
