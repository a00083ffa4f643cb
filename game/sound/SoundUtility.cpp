// The sound front door's answers, from the sound component on the framework root.
#include "game/core/SoundUtility.h"

#include "game/core/Framework.h"
#include "game/sound/SoundComponent.h"

namespace game {

void SoundUtility::PlayEffect(SoundEffect effect, float volume, float pitch) {
    if (SoundComponent* s = Framework::Sound()) s->PlayEffect(effect, volume, pitch);
}

void SoundUtility::PlayBrickImpact(float speed) {
    if (SoundComponent* s = Framework::Sound()) s->PlayBrickImpact(speed);
}

bool SoundUtility::IsSoundOn() {
    SoundComponent* s = Framework::Sound();
    return s && s->SoundOn();
}

void SoundUtility::ApplySoundSwitch() {
    if (SoundComponent* s = Framework::Sound()) s->ApplySoundSwitch();
}

}  // namespace game
