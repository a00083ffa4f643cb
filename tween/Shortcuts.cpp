/*
 * Builds tweens by packing a value into a Vector4 and wrapping its reads and writes in a getter
 * and a setter lambda for the Tweens factories. The start value is read when the tween starts, not
 * here, so it is the one found after any delay. A null transform or an empty function gives a null
 * handle, on which chained settings do nothing. Transform lambdas hold the raw pointer and rely on
 * the game object, passed as lifetime, to stop the tween once it is destroyed.
 */
#include "tween/Shortcuts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <memory>

namespace tween {

using engine::Color;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::Vector4;

namespace {
// Transforms are not engine objects; their game object is the lifetime to watch.
engine::Object* LifeOf(Transform* t) {
    return t ? t->gameObject() : nullptr;
}

// Shared by the move and scale shortcuts. The game object is watched for lifetime while the
// transform itself is the kill target, so Tweens::Kill needs the Transform pointer and not the
// game object.
Tween TransformTween(Transform* t, std::function<Vector4()> get, std::function<void(const Vector4&)> set,
                     Vector4 end, float duration) {
    if (!t) return Tween();
    return Tweens::Vector4Tween(std::move(get), std::move(set), end, duration, LifeOf(t), t);
}
}  // namespace

Tween DOMove(Transform* t, Vector3 end, float duration) {
    return TransformTween(
        t, [t] { return Vector4(t->Position(), 0); }, [t](const Vector4& v) { t->SetPosition(Vector3(v)); },
        Vector4(end, 0), duration);
}

Tween DOLocalMove(Transform* t, Vector3 end, float duration) {
    return TransformTween(
        t, [t] { return Vector4(t->LocalPosition(), 0); },
        [t](const Vector4& v) { t->SetLocalPosition(Vector3(v)); }, Vector4(end, 0), duration);
}

Tween DOLocalMoveY(Transform* t, float end, float duration) {
    return TransformTween(
        t, [t] { return Vector4(t->LocalPosition().y, 0, 0, 0); },
        [t](const Vector4& v) {
            // Reads the position again at every step and replaces y alone; a position kept from
            // the start would undo what another tween writes to x and z.
            Vector3 p = t->LocalPosition();
            p.y = v.x;
            t->SetLocalPosition(p);
        },
        Vector4(end, 0, 0, 0), duration);
}

Tween DOScale(Transform* t, Vector3 end, float duration) {
    return TransformTween(
        t, [t] { return Vector4(t->LocalScale(), 0); },
        [t](const Vector4& v) { t->SetLocalScale(Vector3(v)); }, Vector4(end, 0), duration);
}

Tween DOScaleX(Transform* t, float end, float duration) {
    return TransformTween(
        t, [t] { return Vector4(t->LocalScale().x, 0, 0, 0); },
        [t](const Vector4& v) {
            Vector3 s = t->LocalScale();
            s.x = v.x;
            t->SetLocalScale(s);
        },
        Vector4(end, 0, 0, 0), duration);
}

Tween DOLocalRotate(Transform* t, Vector3 endDegrees, float duration) {
    if (!t) return Tween();
    // A 0..1 progress drives a slerp between the rotations read at start and the end.
    auto state = std::make_shared<std::pair<Quaternion, Quaternion>>(Quaternion(1, 0, 0, 0),
                                                                     engine::Euler(endDegrees));
    // Both lambdas share the pair: the getter stores the start rotation and returns progress 0,
    // and the setter slerps towards the end as v.x nears 1. It sits on the heap because each
    // lambda is an object of its own.
    return Tweens::Vector4Tween(
        [t, state] {
            state->first = t->LocalRotation();
            return Vector4(0);
        },
        [t, state](const Vector4& v) {
            // Writes the end rotation itself rather than a slerp result, so the tween finishes on
            // it exactly. An ease that passes 1 midway, such as OutBack, holds at the end
            // meanwhile.
            t->SetLocalRotation(v.x >= 1.0f ? state->second
                                            : engine::Slerp(state->first, state->second, v.x));
        },
        Vector4(1, 0, 0, 0), duration, LifeOf(t), t);
}

Tween DOPunchRotation(Transform* t, Vector3 punchDegrees, float duration, int vibrato, float elasticity) {
    if (!t) return Tween();
    return Tweens::PunchRotationPacked(
        [t] {
            Quaternion q = t->LocalRotation();
            // Packed as x, y, z, w, the order Tweens unpacks, although the Quaternion constructor
            // takes w first.
            return Vector4(q.x, q.y, q.z, q.w);
        },
        [t](const Vector4& v) { t->SetLocalRotation(Quaternion(v.w, v.x, v.y, v.z)); }, punchDegrees,
        duration, vibrato, elasticity, LifeOf(t), t);
}

Tween DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                      bool snapping, bool fadeOut) {
    if (!t) return Tween();
    return Tweens::Shake([t] { return t->LocalPosition(); },
                         [t](const Vector3& p) { t->SetLocalPosition(p); }, duration, strength, vibrato,
                         randomness, snapping, fadeOut, LifeOf(t), t);
}

Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
              engine::Object* lifetime) {
    // Checked before the move: a lambda around an empty function is not empty itself, so Tweens
    // could not tell, and calling it would throw std::bad_function_call.
    if (!getter || !setter) return Tween();
    return Tweens::Vector4Tween([g = std::move(getter)] { return Vector4(g(), 0, 0, 0); },
                                [s = std::move(setter)](const Vector4& v) { s(v.x); }, Vector4(end, 0, 0, 0),
                                duration, lifetime, nullptr);
}

Tween DOVector3(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                float duration, engine::Object* lifetime) {
    if (!getter || !setter) return Tween();
    return Tweens::Vector4Tween([g = std::move(getter)] { return Vector4(g(), 0); },
                                [s = std::move(setter)](const Vector4& v) { s(Vector3(v)); }, Vector4(end, 0),
                                duration, lifetime, nullptr);
}

Tween DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration,
              engine::Object* lifetime) {
    if (!getter || !setter) return Tween();
    return Tweens::Vector4Tween(
        [g = std::move(getter)] {
            Color c = g();
            return Vector4(c.r, c.g, c.b, c.a);
        },
        [s = std::move(setter)](const Vector4& v) { s(Color(v.x, v.y, v.z, v.w)); },
        Vector4(end.r, end.g, end.b, end.a), duration, lifetime, nullptr);
}

Tween DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration,
             engine::Object* lifetime) {
    if (!getter || !setter) return Tween();
    // Shared, since the start read and each write both call it. If the rgb turns red while the
    // alpha fades, the next step writes red with the new alpha.
    auto get = std::make_shared<std::function<Color()>>(std::move(getter));
    return Tweens::Vector4Tween([get] { return Vector4((*get)().a, 0, 0, 0); },
                                [get, s = std::move(setter)](const Vector4& v) {
                                    Color c = (*get)();
                                    c.a = v.x;
                                    s(c);
                                },
                                Vector4(endAlpha, 0, 0, 0), duration, lifetime, nullptr);
}

Tween DOFillAmount(std::function<float()> getter, std::function<void(float)> setter, float end,
                   float duration, engine::Object* lifetime) {
    // The end is clamped, so 1.4 becomes 1; DOFloat checks the functions.
    return DOFloat(std::move(getter), std::move(setter), engine::Clamp01(end), duration, lifetime);
}

Tween DOFontSize(std::function<int()> getter, std::function<void(int)> setter, int end, float duration,
                 engine::Object* lifetime) {
    if (!getter || !setter) return Tween();
    // Interpolates in float and rounds on write: from 12 to 20, progress 0.3 gives 14.4, written
    // as 14. std::lround takes halves away from zero, so 12.5 gives 13.
    return Tweens::Vector4Tween(
        [g = std::move(getter)] { return Vector4(static_cast<float>(g()), 0, 0, 0); },
        [s = std::move(setter)](const Vector4& v) { s(static_cast<int>(std::lround(v.x))); },
        Vector4(static_cast<float>(end), 0, 0, 0), duration, lifetime, nullptr);
}

}  // namespace tween
