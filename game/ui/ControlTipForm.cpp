/*
 * Animates a hand that presses, holds and lifts, over and over, with rings spreading from it. One
 * timer drives everything: OnUpdate advances it, ShowGesture turns it into a pose through
 * PressDepth and RingAt, and the form closes when the timer runs out.
 */
#include "game/ui/ControlTipForm.h"

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/FormType.h"
#include "game/ui/UIUtility.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Down in 0.2 s, held for a second, lifted in 0.25 s, then a breath.
constexpr float kDown = 0.2f, kHoldEnd = 1.2f, kUpEnd = 1.45f;
}  // namespace

float ControlTipForm::PressDepth(float t) {
    // Wraps time into one 1.6 s gesture: t = 1.7 becomes 0.1, halfway down, which gives 0.5.
    t = std::fmod(std::max(t, 0.0f), kGestureSeconds);
    if (t < kDown) return t / kDown;
    if (t < kHoldEnd) return 1;
    if (t < kUpEnd) return 1 - (t - kHoldEnd) / (kUpEnd - kHoldEnd);
    return 0;
}

void ControlTipForm::RingAt(float t, float& scale, float& alpha) {
    t = std::fmod(std::max(t, 0.0f), kGestureSeconds);
    // While the finger is down the ring keeps spreading from it, twice a hold.
    if (t < kDown || t >= kHoldEnd) {
        scale = 1;
        alpha = 0;
        return;
    }
    // The 1 s hold holds two 0.5 s rings. At t = 0.45, k is 0.5, so the scale is 1.6 and the alpha
    // 0.5.
    float k = std::fmod(t - kDown, 0.5f) / 0.5f;
    scale = 1 + 1.2f * k;
    alpha = 1 - k;
}

void ControlTipForm::OnOpen(const framework::UserData&) {
    timer = 0;
    // The rest position is read once, before ShowGesture first moves the hand. Reading it on a
    // later open could take a pressed pose as the rest and let the hand drift down.
    if (finger && !restKnown) {
        fingerRest = finger->transform()->LocalPosition();
        restKnown = true;
    }
    ShowGesture();
}

void ControlTipForm::OnUpdate(float elapseSeconds, float) {
    timer += elapseSeconds;
    ShowGesture();
    if (timer >= kShowSeconds) UIUtility::CloseForm(FormType::ControlTipForm);
}

void ControlTipForm::ShowGesture() {
    float depth = PressDepth(timer);
    if (finger) {
        engine::Transform* t = finger->transform();
        t->SetLocalPosition(fingerRest + engine::Vector3(0, -18.0f * depth, 0));
        float s = 1 - 0.08f * depth;
        t->SetLocalScale({s, s, 1});
    }
    if (touchRing) {
        float scale = 1, alpha = 0;
        RingAt(timer, scale, alpha);
        touchRing->transform()->SetLocalScale({scale, scale, 1});
        touchRing->color.a = 0.9f * alpha;
    }
}

}  // namespace game
