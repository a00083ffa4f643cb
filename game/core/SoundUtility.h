// The front door of the game's sound: components that make a noise of their
// own (a wall smashed, a brick landing, a form's button) ask here. It looks
// the sound component up on every call and does nothing without one, or
// while sound is off (the saved switch, or --mute for the session).
//
// Every subsystem may make a noise, so the declaration lives with the base;
// the definition lives in game/sound/, beside the component.
#pragma once

#include "game/core/SoundEffect.h"

namespace game {

class SoundUtility {
public:
    /// `volume` scales the effect's own level; `pitch` is a playback rate.
    static void PlayEffect(SoundEffect effect, float volume = 1.0f, float pitch = 1.0f);
    /// A loose brick hit something at `speed` (world units per second).
    static void PlayBrickImpact(float speed);
    /// The saved switch is on and the session is not muted.
    static bool IsSoundOn();
    /// The saved switch changed: sounds playing stop when it went off.
    static void ApplySoundSwitch();
};

}  // namespace game
