// What the player hears, as a component on the framework root: it listens to
// the game's events and plays the effect each one calls for, and keeps the
// paring scrape going while a roll grows.
//
//   OnRollStartGenerate   the scrape loop starts (fading in)
//   every frame           the scrape's pitch follows the growing roll's outer
//                         radius, read from the shovel's paring component
//   OnRollGenerated       the scrape fades out; a whoosh, lower for a big roll
//   OnShovelBroken        the scrape stops; the shovel breaks
//   OnShovelRepair        revive
//   OnPickCoin            coin clink; OnPickCoinFromBonusBox: the box opens
//   OnLevelPassed         the jingle
// Walls, blocks, bricks and form buttons know what they are and ask through
// SoundUtility. Loose bricks land in a heap, so their knocks are spaced out
// and capped, and never crowd out the other voices.
//
// Sound plays while the saved switch (soundOn) is on and the session is not
// muted; switching it off stops what is playing. While the application is
// paused the whole mix is silent. With no engine audio module
// nothing plays at all.
#pragma once

#include "engine/audio/Mixer.h"
#include "framework/core/FrameworkComponent.h"
#include "framework/event/Subscription.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SoundEffect.h"

#include <array>

namespace game {

class SoundBank;

class SoundComponent : public framework::FrameworkComponent {
public:
    /// Each effect's own level before the caller's volume.
    static float EffectVolume(SoundEffect effect);
    /// The scrape's playback rate for a roll of this outer radius (world units).
    static float ScrapePitch(float outerRadius);
    /// The whoosh's playback rate for a roll of this outer radius.
    static float ThrowPitch(float outerRadius);
    /// Fewest seconds between two brick knocks, and most knocks sounding at once.
    static constexpr float kBrickKnockSpacing = 0.045f;
    static constexpr int kMaxBrickKnocks = 3;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// A paused (minimised) game goes quiet, and comes back as it was.
    void OnApplicationPause(bool paused) override;
    /// An advertisement over the game, or another window in front, has the
    /// player's attention: the game goes quiet until it is back.
    void OnApplicationFocus(bool hasFocus) override;

    /// Plays `effect` (when sound is on) and answers its voice; the same
    /// effect asked again in the same frame plays once.
    engine::VoiceHandle PlayEffect(SoundEffect effect, float volume = 1.0f, float pitch = 1.0f);
    void PlayBrickImpact(float speed);
    bool SoundOn() const;
    /// Stops everything when the switch went off.
    void ApplySoundSwitch();

    engine::VoiceHandle ScrapeVoice() const { return scrapeVoice; }
    /// Print "sound <Effect> at <seconds into the mixed stream> s" for every
    /// effect started (the --trace-sound option).
    bool traceSound = false;
    /// Makes the sounds when the component starts (before the first effect is
    /// asked for). Off, they are made when the owner says (a page makes them
    /// once the game is ready), or at the first effect.
    bool bankAtStart = true;
    const SoundBank& Bank() const;

private:
    void Subscribe();
    void Trace(SoundEffect effect, engine::VoiceHandle voice) const;
    void StopScrape(float fadeSeconds);
    /// The growing roll's outer radius; false when no roll grows.
    static bool GrowingRollRadius(float& radius);

    void OnRollStartGenerate(void* sender, const OnRollStartGenerateEventArgs& e);
    void OnRollGenerated(void* sender, const OnRollGeneratedEventArgs& e);
    void OnShovelBroken(void* sender, const OnShovelBrokenEventArgs& e);
    void OnShovelRepair(void* sender, const OnShovelRepairEventArgs& e);
    void OnPickCoin(void* sender, const OnPickCoinEventArgs& e);
    void OnPickCoinFromBonusBox(void* sender, const OnPickCoinFromBonusBoxEventArgs& e);
    void OnLevelPassed(void* sender, const OnLevelPassedEventArgs& e);

    engine::VoiceHandle scrapeVoice;
    float scrapePitch = 1;
    float lastRollRadius = 0;
    /// Seconds the scrape has sounded with no growing roll to follow.
    float scrapeOrphanSeconds = 0;
    /// Frame each effect last started in: copies started together are in
    /// phase, so they would only add up to a louder (clipping) one.
    uint64_t lastStartFrame[kSoundEffectCount] = {};
    engine::VoiceHandle brickVoices[kMaxBrickKnocks];
    float lastBrickKnockTime = -1;
    unsigned brickKnocks = 0;
    std::array<framework::Subscription, 7> subscriptions;
    bool paused = false;
    bool unfocused = false;
};

}  // namespace game
