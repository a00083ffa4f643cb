/*
 * Draws a full-screen advertisement from the engine's UI parts and runs its countdown. Open makes
 * the object and Build lays everything out once; after that Update takes time off `remaining`
 * until it ends, and ShowCountdown turns what is left into the ring, the seconds and the words.
 * Presses and the end of the countdown leave through three callbacks, which are empty until the
 * owner sets them and are tested before they are called. Nothing here destroys the ad: a press of
 * close is only reported.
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
#include <string>

namespace sdk {

using namespace engine;

namespace {

// Above every form the game can stack (groups x 100 + depth).
constexpr int kSortingOrder = 30000;
constexpr int kUiLayer = 5;

// Both anchors are the same point of the parent, so the size does not stretch with it and
// `position` is an offset from that point. The close button, with anchor {1, 1} and position
// {-110, -110}, therefore stays inside the top right corner.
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
    // The words lie over buttons, so they must let presses through to them.
    t->raycastTarget = false;
    return t;
}

}  // namespace

// The callbacks are still empty when this returns; the caller sets them on the result. Build runs
// after the component is attached because it adds the canvas to the component's own object.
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
    // Zero, negative and NaN lengths all become 0, and the first Update then ends the countdown.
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
    // Anchors on opposite corners with no size delta stretch the backdrop over the whole canvas at
    // any resolution.
    backRect->SetAnchorMin({0, 0});
    backRect->SetAnchorMax({1, 1});
    backRect->SetSizeDelta({0, 0});
    backRect->SetAnchoredPosition({0, 0});
    back->AddComponent<Image>()->color = Color(0.16f, 0.11f, 0.07f, 1);

    // The game's own look: its orange title with a shadow, cream words, and a
    // shot of the game itself in a wooden frame.
    const Color orange(1.0f, 0.62f, 0.2f, 1), cream(1.0f, 0.95f, 0.84f, 1), shade(0.1f, 0.05f, 0.02f, 0.75f);
    Label(root, "Title Shadow", {0.5f, 0.885f}, {8, -8}, {1000, 180}, "CURLWOOD", 150, shade);
    Label(root, "Title", {0.5f, 0.885f}, {0, 0}, {1000, 180}, "CURLWOOD", 150, orange);
    Label(root, "Tagline", {0.5f, 0.81f}, {0, 0}, {1000, 80}, "Pare the stick. Curl the roll.", 52, cream);
    Label(root, "Tagline 2", {0.5f, 0.775f}, {0, 0}, {1000, 80}, "Smash the wall.", 52, cream);

    // The shot: pressing it (or the button under it) is a click on the ad.
    RectTransform* frame = Place(root, "Frame", {0.5f, 0.5f}, {0, 30}, {720, 790});
    auto* frameImage = frame->gameObject()->AddComponent<Image>();
    frameImage->color = Color(0.62f, 0.40f, 0.20f, 1);
    frameImage->sprite = "Assets/Game/UI/Sprite/ColumnPanel";
    // Only the shot counts as the ad. The frame shows 30 units at each side of it ((720 - 660) /
    // 2) and 27.5 above and below, and a press there falls to the backdrop.
    frameImage->raycastTarget = false;
    RectTransform* roll = Place(root, "Roll", {0.5f, 0.5f}, {0, 30}, {660, 735});
    roll->gameObject()->AddComponent<Image>()->sprite = "Assets/Game/UI/Sprite/HouseAdShot";
    // The listeners hold the ad weakly and look it up at each press, so a press that comes after
    // its destruction does nothing.
    Ref<HouseAd> self(this);
    auto* rollButton = roll->gameObject()->AddComponent<Button>();
    rollButton->onClick.AddListener([self] {
        if (HouseAd* ad = self.Get()) ad->PressAd();
    });
    RectTransform* play = Place(root, "Play", {0.5f, 0.245f}, {0, 0}, {560, 150});
    auto* playImage = play->gameObject()->AddComponent<Image>();
    playImage->color = Color(0.35f, 0.78f, 0.3f, 1);
    playImage->sprite = "Assets/Game/UI/Sprite/ButtonPill";
    Label(play->transform(), "Label Shadow", {0.5f, 0.5f}, {5, -5}, {540, 130}, "PLAY NOW", 76, shade);
    Label(play->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {540, 130}, "PLAY NOW", 76, Color(1, 1, 1, 1));
    play->gameObject()->AddComponent<Button>()->onClick.AddListener([self] {
        if (HouseAd* ad = self.Get()) ad->PressAd();
    });

    countdownText =
        Label(root, "Countdown", {0.5f, 0.11f}, {80, 0}, {700, 90}, "", 56, Color(cream.r, cream.g, cream.b, 0.9f));
    // The countdown ring: a track, the part still to go, and the seconds in it.
    RectTransform* ring = Place(root, "Ring", {0.5f, 0.11f}, {-330, 0}, {150, 150});
    auto* track = ring->gameObject()->AddComponent<Image>();
    track->color = Color(0, 0, 0, 0.45f);
    track->sprite = "Assets/Game/UI/Sprite/Ring";
    track->raycastTarget = false;
    auto* clock =
        Place(ring->transform(), "Clock", {0.5f, 0.5f}, {0, 0}, {150, 150})->gameObject()->AddComponent<Image>();
    clock->color = orange;
    clock->sprite = "Assets/Game/UI/Sprite/Ring";
    clock->type = Image::Type::Filled;
    clock->fillMethod = Image::FillMethod::Radial360;
    clock->fillOrigin = Image::Top;
    clock->raycastTarget = false;
    timerImage = clock;
    secondsText = Label(ring->transform(), "Seconds", {0.5f, 0.5f}, {0, 0}, {120, 90}, "", 56, cream);
    // Taken from the clamped value, and set before the first ShowCountdown, which divides by it.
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
    // This first call always fills in the words, since `shownSeconds` starts at -1 and no count is
    // below 0.
    ShowCountdown();
}

// The button object's active state is the only record of whether closing is allowed; Build and
// Update switch it. False also when the button is gone.
bool HouseAd::CloseOffered() const {
    return closeButton && closeButton->gameObject()->ActiveSelf();
}

// The test is repeated here because code can call this without going through the button, even
// while an interstitial's button is hidden.
void HouseAd::PressClose() {
    if (!CloseOffered()) return;
    if (onClose) onClose();
}

void HouseAd::PressAd() {
    if (onClick) onClick();
}

// Unscaled time keeps the countdown running while the game's time scale is 0. `ended` makes the
// last part run once.
void HouseAd::Update() {
    if (ended) return;
    remaining -= Time::UnscaledDeltaTime();
    if (remaining > 0) {
        ShowCountdown();
        return;
    }
    // The state is final before anything else sees it: ShowCountdown picks its last words by
    // `ended`, and the callback comes last so that its receiver finds the close button already
    // offered. With 0.01 s left and a 0.016 s frame, `remaining` would be -0.006 without the
    // reset.
    remaining = 0;
    ended = true;
    if (closeButton) closeButton->gameObject()->SetActive(true);
    ShowCountdown();
    if (onCountdownEnd) onCountdownEnd();
}

void HouseAd::ShowCountdown() {
    // The ring moves every frame, while the words below change only with the whole second. With
    // 4.2 s left of 8 the ring is filled to 0.525 and the number reads 5, as seconds are rounded
    // up.
    if (Image* clock = timerImage.Get())
        clock->SetFillAmount(countdownLength > 0 ? remaining / countdownLength : 0);
    if (!countdownText) return;
    int seconds = static_cast<int>(std::ceil(remaining));
    // The end must pass even when the number is unchanged: a countdown of 0 has already shown 0 in
    // Build, and its closing words would otherwise be skipped.
    if (seconds == shownSeconds && !ended) return;
    shownSeconds = seconds;
    if (kind == Kind::Rewarded) {
        if (ended)
            std::snprintf(line, sizeof line, "Reward earned");
        else
            std::snprintf(line, sizeof line, "Reward in %d s", seconds);
        // Only the rewarded kind renames its button, since it can be closed early; the
        // interstitial keeps the "Close" from Build.
        if (closeLabel) closeLabel->text = ended ? "Close" : "Skip";
    } else {
        if (ended)
            std::snprintf(line, sizeof line, " ");
        else
            std::snprintf(line, sizeof line, "Close in %d s", seconds);
    }
    countdownText->text = line;
    if (Text* s = secondsText.Get()) s->text = ended ? "" : std::to_string(seconds);
}

}  // namespace sdk
