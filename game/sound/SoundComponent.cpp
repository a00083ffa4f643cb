#include "game/sound/SoundComponent.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/SystemEntry.h"
#include "game/data/GameDataSystem.h"
#include "game/entities/EntityComponentID.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelPare.h"
#include "game/sound/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {
constexpr float kScrapeFadeIn = 0.05f;
constexpr float kScrapeFadeOut = 0.08f;
// A missed end of a roll must not leave the blade scraping on its own.
constexpr float kScrapeOrphanLimit = 0.25f;
// Pitch steps smaller than this are not worth a command.
constexpr float kPitchEpsilon = 0.002f;

// Null when there is no audio module. The mixer is looked up on every call and not kept, so each
// caller tests the result.
engine::Mixer* CurrentMixer() {
    engine::Audio* audio = engine::Audio::Current();
    return audio ? &audio->GetMixer() : nullptr;
}
}  // namespace

// PlayEffect multiplies these levels by the caller's volume: a BrickClatter asked for at 0.5 plays
// at 0.35 * 0.5 = 0.175.
float SoundComponent::EffectVolume(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::Scrape:
            return 0.35f;
        case SoundEffect::Throw:
            return 0.6f;
        case SoundEffect::WallSmash:
            // Its crack lands on a scrape and a whoosh; any louder and the sum clips.
            return 0.8f;
        case SoundEffect::BlockSmash:
            return 0.75f;
        case SoundEffect::BrickClatter:
            return 0.35f;
        case SoundEffect::CoinPick:
            return 0.5f;
        case SoundEffect::BonusBox:
            return 0.6f;
        case SoundEffect::ShovelBreak:
            return 0.85f;
        case SoundEffect::Revive:
            return 0.6f;
        case SoundEffect::LevelPassed:
            return 0.7f;
        case SoundEffect::UIClick:
            return 0.5f;
        // There is no default case, so a compiler that warns about unhandled enumerators can point
        // out a newly added effect. Count ends up silent.
        case SoundEffect::Count:
            break;
    }
    return 0;
}

// A negative radius counts as 0. Radius 0.5 gives 1.1, and the upper limit of 1.7 is reached at
// radius 1.5.
float SoundComponent::ScrapePitch(float r) {
    // The blade sings higher as the shaving curls wider.
    return std::clamp(0.8f + 0.6f * std::max(r, 0.0f), 0.8f, 1.7f);
}

// Runs opposite to ScrapePitch: radius 0 gives 1.25, 0.5 gives 1.0, and from radius 1 on it stays
// at 0.75.
float SoundComponent::ThrowPitch(float r) {
    // A big roll moves more air, slower.
    return std::clamp(1.25f - 0.5f * std::max(r, 0.0f), 0.75f, 1.25f);
}

const SoundBank& SoundComponent::Bank() const {
    return SoundBank::Shared();
}

void SoundComponent::Start() {
    // Made before the first effect is asked for, not in the middle of play; a
    // muted session plays nothing, so it spares the synthesis.
    engine::Audio* audio = engine::Audio::Current();
    if (bankAtStart && audio && !audio->Muted()) Bank();
    Subscribe();
}

void SoundComponent::OnDestroy() {
    subscriptions = {};
    StopScrape(0);
    framework::FrameworkComponent::OnDestroy();
}

// The volume is worked out from all the conditions together, so ending a pause while another
// window is in front stays silent. Voices are only scaled to 0, not stopped.
void SoundComponent::OnApplicationPause(bool isPaused) {
    paused = isPaused;
    engine::Audio* audio = engine::Audio::Current();
    if (audio) audio->GetMixer().SetMasterVolume(paused || unfocused || audio->Muted() ? 0.0f : 1.0f);
}

void SoundComponent::OnApplicationFocus(bool hasFocus) {
    unfocused = !hasFocus;
    // The pause flag is passed back unchanged, just to have the master volume worked out again.
    OnApplicationPause(paused);
}

void SoundComponent::Subscribe() {
    auto* ev = Framework::Event();
    if (!ev || subscriptions.front()) return;
    subscriptions = {
        ev->Subscribe<&SoundComponent::OnRollStartGenerate>(this),
        ev->Subscribe<&SoundComponent::OnRollGenerated>(this),
        ev->Subscribe<&SoundComponent::OnShovelBroken>(this),
        ev->Subscribe<&SoundComponent::OnShovelRepair>(this),
        ev->Subscribe<&SoundComponent::OnPickCoin>(this),
        ev->Subscribe<&SoundComponent::OnPickCoinFromBonusBox>(this),
        ev->Subscribe<&SoundComponent::OnLevelPassed>(this),
    };
}

bool SoundComponent::SoundOn() const {
    engine::Audio* audio = engine::Audio::Current();
    if (!audio || audio->Muted()) return false;
    auto* data = SystemEntry::GetSystem<GameDataSystem>(SystemID::GameDataSystem);
    // Before the save is read (and in the test scene, which has none) sound is on.
    return !data || data->Data().soundOn;
}

// Turning the switch on restarts nothing: a scrape silenced in the middle of a roll comes back
// with the next roll start.
void SoundComponent::ApplySoundSwitch() {
    if (SoundOn()) return;
    scrapeVoice = {};
    if (engine::Mixer* mixer = CurrentMixer()) mixer->StopAll(0.03f);
}

engine::VoiceHandle SoundComponent::PlayEffect(SoundEffect effect, float volume, float pitch) {
    engine::Mixer* mixer = CurrentMixer();
    // Count names no sound, so it is turned away before it can serve as an index into
    // lastStartFrame.
    if (!mixer || !SoundOn() || effect == SoundEffect::Count) return {};
    // Frame numbers start at 1 once stepping, so 0 never matches a real frame.
    uint64_t frame = engine::Time::FrameCount() + 1;
    // Kept per effect, so a coin and a brick knock may start in the same frame, but not two coins.
    // It is a reference because the entry is written below.
    uint64_t& last = lastStartFrame[static_cast<int>(effect)];
    if (last == frame) return {};
    engine::PlayParams p;
    p.volume = EffectVolume(effect) * volume;
    p.pitch = pitch;
    engine::VoiceHandle v = mixer->Play(Bank().Get(effect), p);
    // Only a voice that really started claims the frame. After a failed start, another request in
    // the same frame gets its try.
    if (v.Valid()) last = frame;
    Trace(effect, v);
    return v;
}

void SoundComponent::Trace(SoundEffect effect, engine::VoiceHandle voice) const {
    engine::Mixer* mixer = CurrentMixer();
    if (!traceSound || !voice.Valid() || !mixer) return;
    // Where in the mixed stream it starts (a recording of it, for one).
    double at = static_cast<double>(mixer->MixedFrames()) / mixer->SampleRate();
    std::printf("sound %s at %.3f s\n", SoundBank::Name(effect), at);
    std::fflush(stdout);
}

// A knock has to pass three tests in turn: enough speed, enough time since the last one, and a
// free slot.
void SoundComponent::PlayBrickImpact(float speed) {
    engine::Mixer* mixer = CurrentMixer();
    // A brick resting or sliding makes no knock worth hearing.
    if (!mixer || speed < 1.0f) return;
    float now = engine::Time::UnscaledTime();
    // A negative time means no knock has sounded yet, so the first one is not held back.
    if (lastBrickKnockTime >= 0 && now - lastBrickKnockTime < kBrickKnockSpacing) return;
    int slot = -1;
    // Slots need no freeing, since a handle whose voice has ended reads as not playing. When all
    // are busy the knock is dropped, not queued.
    for (int i = 0; i < kMaxBrickKnocks && slot < 0; ++i)
        if (!mixer->IsPlaying(brickVoices[i])) slot = i;
    if (slot < 0) return;
    // Each knock a little different: a fixed walk through the golden ratio.
    float spread = std::fmod(static_cast<float>(brickKnocks++) * 0.618034f, 1.0f);
    // Speed 4 gives 0.5 and speed 8 or more gives 1. Speed 1 would give 0.125 and is lifted to
    // 0.15.
    float volume = std::clamp(speed / 8.0f, 0.15f, 1.0f);
    // The first three spreads, 0, 0.618 and 0.236, give pitches of about 0.85, 1.066 and 0.933.
    engine::VoiceHandle v = PlayEffect(SoundEffect::BrickClatter, volume, 0.85f + 0.35f * spread);
    if (!v.Valid()) return;
    brickVoices[slot] = v;
    lastBrickKnockTime = now;
}

// On false, radius is left untouched, so callers must not take it for a measured value.
bool SoundComponent::GrowingRollRadius(float& radius) {
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    if (!shovel) return false;
    auto* pare = shovel->GetComponent<ShovelPare>(EntityComponentID::ShovelPare);
    RollMeshGenerator* roll = pare ? pare->CurrentRollMeshGenerator() : nullptr;
    if (!roll) return false;
    radius = roll->CurrentOuterRadius();
    return true;
}

void SoundComponent::StopScrape(float fadeSeconds) {
    if (engine::Mixer* mixer = CurrentMixer()) mixer->Stop(scrapeVoice, fadeSeconds);
    // The handle is forgotten at once, even while the voice still fades, so Update leaves the
    // fading voice alone and a new roll starts its own.
    scrapeVoice = {};
    scrapeOrphanSeconds = 0;
}

void SoundComponent::Update() {
    if (!subscriptions.front()) Subscribe();  // the event pool came after this component started
    engine::Mixer* mixer = CurrentMixer();
    if (!mixer || !mixer->IsPlaying(scrapeVoice)) return;
    float radius = 0;
    if (!GrowingRollRadius(radius)) {
        scrapeOrphanSeconds += engine::Time::UnscaledDeltaTime();
        if (scrapeOrphanSeconds >= kScrapeOrphanLimit) StopScrape(kScrapeFadeOut);
        return;
    }
    scrapeOrphanSeconds = 0;
    lastRollRadius = radius;
    float pitch = ScrapePitch(radius);
    if (std::fabs(pitch - scrapePitch) < kPitchEpsilon) return;
    scrapePitch = pitch;
    mixer->SetPitch(scrapeVoice, pitch);
}

void SoundComponent::OnRollStartGenerate(void*, const OnRollStartGenerateEventArgs&) {
    engine::Mixer* mixer = CurrentMixer();
    if (!mixer || !SoundOn()) return;
    float radius = 0;
    if (GrowingRollRadius(radius)) lastRollRadius = radius;
    scrapePitch = ScrapePitch(lastRollRadius);
    scrapeOrphanSeconds = 0;
    // A roll that follows another at once keeps the scrape going.
    if (mixer->IsPlaying(scrapeVoice) && !mixer->Voice(scrapeVoice.voice).stopping) {
        mixer->SetPitch(scrapeVoice, scrapePitch);
        return;
    }
    engine::PlayParams p;
    p.volume = EffectVolume(SoundEffect::Scrape);
    p.pitch = scrapePitch;
    p.loop = true;
    p.fadeInSeconds = kScrapeFadeIn;
    scrapeVoice = mixer->Play(Bank().Get(SoundEffect::Scrape), p);
    Trace(SoundEffect::Scrape, scrapeVoice);
}

void SoundComponent::OnRollGenerated(void*, const OnRollGeneratedEventArgs&) {
    StopScrape(kScrapeFadeOut);
    PlayEffect(SoundEffect::Throw, 1.0f, ThrowPitch(lastRollRadius));
}

void SoundComponent::OnShovelBroken(void*, const OnShovelBrokenEventArgs&) {
    StopScrape(0.02f);
    PlayEffect(SoundEffect::ShovelBreak);
}

void SoundComponent::OnShovelRepair(void*, const OnShovelRepairEventArgs&) {
    PlayEffect(SoundEffect::Revive);
}

void SoundComponent::OnPickCoin(void*, const OnPickCoinEventArgs&) {
    PlayEffect(SoundEffect::CoinPick);
}

void SoundComponent::OnPickCoinFromBonusBox(void*, const OnPickCoinFromBonusBoxEventArgs&) {
    PlayEffect(SoundEffect::BonusBox);
}

void SoundComponent::OnLevelPassed(void*, const OnLevelPassedEventArgs&) {
    PlayEffect(SoundEffect::LevelPassed);
}

}  // namespace game
