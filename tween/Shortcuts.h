// The front door: one call starts a tween on a transform or on any value.
//
//   tween::DOLocalMoveY(box, expandHeight, 1.0f).SetEase(tween::Ease::OutCubic);
//   tween::DOPunchRotation(label, {0, 0, -60}, 0.2f, 0, 0);
//   tween::DOFloat([&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.2f, owner);
//
// Transform tweens target the transform (Tweens::Kill(transform) stops them) and
// stop silently when its game object is destroyed. Value tweens target their
// lifetime object when one is given; without one, the caller keeps whatever the
// getter and setter touch alive for as long as the tween runs.
#pragma once

#include "tween/Tween.h"
#include "tween/Tweens.h"

#include "engine/core/Math.h"

#include <functional>

namespace tween {

/// World position.
Tween DOMove(engine::Transform* t, engine::Vector3 end, float duration);
/// Local position.
Tween DOLocalMove(engine::Transform* t, engine::Vector3 end, float duration);
/// Local y alone; x and z stay free for other tweens.
Tween DOLocalMoveY(engine::Transform* t, float end, float duration);
/// Local scale.
Tween DOScale(engine::Transform* t, engine::Vector3 end, float duration);
inline Tween DOScale(engine::Transform* t, float end, float duration) {
    return DOScale(t, engine::Vector3(end), duration);
}
/// Local x scale alone.
Tween DOScaleX(engine::Transform* t, float end, float duration);
/// Local rotation to Euler angles in degrees (shortest way).
Tween DOLocalRotate(engine::Transform* t, engine::Vector3 endDegrees, float duration);
/// Swings the local rotation by `punchDegrees` (Euler) and back, exactly to the start.
/// `vibrato` half-swings (at least one) of falling height; `elasticity` 0..1 is how far
/// each swing back goes past the start.
Tween DOPunchRotation(engine::Transform* t, engine::Vector3 punchDegrees, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
/// Shakes the local position and ends exactly where it started. `vibrato` is
/// direction changes per second; `randomness` 0..180 degrees of deviation from
/// turning straight back; `fadeOut` shrinks the shake towards the end.
Tween DOShakePosition(engine::Transform* t, float duration, engine::Vector3 strength, int vibrato = 10,
                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
inline Tween DOShakePosition(engine::Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                             float randomness = 90.0f, bool snapping = false, bool fadeOut = true) {
    return DOShakePosition(t, duration, engine::Vector3(strength), vibrato, randomness, snapping, fadeOut);
}

// Any value through a getter and a setter.
Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
              engine::Object* lifetime = nullptr);
Tween DOVector3(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter,
                engine::Vector3 end, float duration, engine::Object* lifetime = nullptr);
Tween DOColor(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
              engine::Color end, float duration, engine::Object* lifetime = nullptr);
/// Alpha alone; the colour's rgb is read afresh at every step.
Tween DOFade(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, float endAlpha,
             float duration, engine::Object* lifetime = nullptr);
/// Image fill, kept in [0, 1].
Tween DOFillAmount(std::function<float()> getter, std::function<void(float)> setter, float end,
                   float duration, engine::Object* lifetime = nullptr);
/// Text font size in whole points (rounded at every step).
Tween DOFontSize(std::function<int()> getter, std::function<void(int)> setter, int end, float duration,
                 engine::Object* lifetime = nullptr);

/// An empty sequence to fill with Append / Insert / AppendInterval / AppendCallback.
inline Sequence NewSequence() {
    return Tweens::NewSequence();
}

}  // namespace tween
