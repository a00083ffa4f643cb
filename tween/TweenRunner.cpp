/*
 * Passes each frame's scaled and unscaled time to the tween manager and clears it on destruction.
 */
#include "tween/TweenRunner.h"

#include "tween/Tweens.h"

#include "engine/core/Engine.h"

namespace tween {

void TweenRunner::Update() {
    Tweens::Update(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());
}

void TweenRunner::OnDestroy() {
    Tweens::Clear();
}

}  // namespace tween
