// The tween manager: owns every live tween in a pool, advances them once per
// frame from the TweenRunner, and kills them by target.
//
// Data flow: a front-door call (DOMove, DOFloat, NewSequence...) takes a pooled
// record, fills it and puts it on the active list; the runner's Update calls
// Tweens::Update with the frame's scaled and unscaled deltas; each tween reads
// its start value when its delay ends, writes its eased value every frame and,
// after its last loop, fires on-complete and goes back to the pool.
//
// Safety rules the game relies on:
// - A tween with a lifetime object (every transform tween has its game object)
//   checks it before touching anything and stops silently once it is gone.
// - Tweens may be created, killed and completed from inside tween callbacks;
//   records are returned to the pool only when no tween code is on the stack.
// - Updating live tweens allocates nothing: records and lists are reused.
#pragma once

#include "tween/Tween.h"

#include "engine/core/Math.h"

#include <functional>

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace tween {

class Tweens {
public:
    /// Kills every top-level tween whose target is `target` (tweens inside a sequence
    /// go with their sequence; give the sequence a target to reach it). Returns how many.
    static int Kill(const void* target, bool complete = false);
    /// Kills every top-level tween whose id is `id`. Returns how many.
    static int KillById(int id, bool complete = false);
    static int KillAll(bool complete = false);
    /// True while some live top-level tween has this target.
    static bool IsTweening(const void* target);
    /// Live top-level tweens (sequences count once).
    static int ActiveCount();
    /// Records the pool holds, live or free (for allocation checks).
    static int PoolSize();

    /// Ease given to tweens created from now on (sequences stay linear).
    static void SetDefaultEase(Ease ease);

    /// Advances every tween. Called by the TweenRunner once per frame.
    static void Update(float deltaTime, float unscaledDeltaTime);
    /// Kills everything without completing (the runner going away).
    static void Clear();

    // Creation, for the front door (Shortcuts.h) and UI wrappers. The getter is
    // read when the tween starts; `lifetime`, when given, guards the tween and
    // is its default target.
    static Tween Vector4Tween(std::function<engine::Vector4()> getter,
                              std::function<void(const engine::Vector4&)> setter, engine::Vector4 end,
                              float duration, engine::Object* lifetime, const void* target);
    /// The same with the rotation packed as (x, y, z, w): callers whose getter
    /// and setter are small lambdas pass them here, so no wrapper around a
    /// wrapper has to be allocated for each punch.
    static Tween PunchRotationPacked(std::function<engine::Vector4()> getter,
                                     std::function<void(const engine::Vector4&)> setter,
                                     engine::Vector3 punchDegrees, float duration, int vibrato,
                                     float elasticity, engine::Object* lifetime, const void* target);
    /// Shakes the position read by `getter` and ends exactly on it.
    static Tween Shake(std::function<engine::Vector3()> getter,
                       std::function<void(const engine::Vector3&)> setter, float duration,
                       engine::Vector3 strength, int vibrato, float randomness, bool snapping, bool fadeOut,
                       engine::Object* lifetime, const void* target);
    static Sequence NewSequence();

private:
    friend class TweenRef;
    friend class Sequence;
};

}  // namespace tween
