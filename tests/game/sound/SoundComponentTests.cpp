// The sound component in a headless world with the engine's silent audio
// module: each game event starts its effect (read back from the mixer's
// voices), the scrape follows a real growing roll and stops with it, brick
// knocks are spaced and capped, and nothing plays while sound is off.
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/event/EventComponent.h"
#include "game/core/CommonUtility.h"
#include "game/core/Framework.h"
#include "game/core/GameEventArgs.h"
#include "game/core/SoundUtility.h"
#include "game/core/SystemEntry.h"
#include "game/data/GameDataSystem.h"
#include "game/entities/EntityComponentID.h"
#include "game/roll/RollMeshGenerator.h"
#include "game/shovel/ShovelEntity.h"
#include "game/shovel/ShovelPare.h"
#include "game/sound/SoundBank.h"
#include "game/sound/SoundComponent.h"
#include "tests/support/AssetFolder.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace game;

// Drives the sound component with game events and direct calls, then reads the outcome from the
// mixer's voices instead of listening. An event is fired, a frame is stepped, the component starts
// a voice, and the voice's sound is looked up in the shared bank to name the effect. Direct calls
// show up without a step. Tests that compare the whole list of playing effects need a silent mixer
// first, or an earlier sound would be counted too. The later tests check the utility without a
// component, the samples in the bank, and the scrape in a real scene.
class SoundComponentTest : public curlwood::test::GameFixture {
protected:
    // The sound option has to be set before the base fixture builds the world from it. The audio
    // module comes afterwards because it is added to the engine built there.
    void SetUp() override {
        options.sound = true;
        GameFixture::SetUp();
        audio = engine->AddModule<engine::Audio>();
        StepFrames(1);
        ASSERT_NE(Framework::Sound(), nullptr);
    }
    engine::Mixer& Mixer() { return audio->GetMixer(); }

    /// The effects of the voices playing now.
    std::vector<SoundEffect> Playing() {
        // Keeps one entry for each playing voice, duplicates included, so a comparison with a
        // single-entry list checks both which effect plays and that nothing else does.
        std::vector<SoundEffect> out;
        for (int i = 0; i < engine::Mixer::kVoiceCount; ++i) {
            engine::VoiceInfo v = Mixer().Voice(i);
            if (v.playing) out.push_back(SoundBank::Shared().Find(v.sound));
        }
        return out;
    }
    // Stops the voices with no fade and steps once. A failed assert leaves this helper only, not
    // the test that called it.
    void Silence() {
        Mixer().StopAll(0);
        StepFrames(1);
        ASSERT_EQ(Mixer().PlayingVoiceCount(), 0);
    }
    template <typename Args, typename... A>
    void Fire(A... a) {
        // The arguments are passed by value, so a bare nullptr keeps its own type and still
        // converts to whatever pointer Create takes.
        Framework::Event()->Fire(nullptr, Args::Create(a...));
    }
    /// A save of its own, with the sound switch as given.
    std::shared_ptr<GameDataSystem> AddGameData(bool soundOn) {
        auto data = std::make_shared<GameDataSystem>(saveFolder.Root());
        // Set before the system is registered, so no frame runs with a different switch.
        data->Data().soundOn = soundOn;
        SystemEntry::AddSystem(data);
        StepFrames(1);
        return data;
    }

    engine::Audio* audio = nullptr;
    curlwood::test::AssetFolder saveFolder;
};

TEST_F(SoundComponentTest, EachGameEventStartsItsEffect) {
    struct Case {
        const char* event;
        // Each event has its own argument type, so the table stores a call rather than a value.
        std::function<void()> fire;
        SoundEffect expected;
    } cases[] = {
        {"OnRollStartGenerate", [this] { Fire<OnRollStartGenerateEventArgs>(nullptr); }, SoundEffect::Scrape},
        {"OnRollGenerated", [this] { Fire<OnRollGeneratedEventArgs>(nullptr); }, SoundEffect::Throw},
        {"OnShovelBroken", [this] { Fire<OnShovelBrokenEventArgs>(nullptr); }, SoundEffect::ShovelBreak},
        {"OnShovelRepair", [this] { Fire<OnShovelRepairEventArgs>(nullptr); }, SoundEffect::Revive},
        {"OnPickCoin", [this] { Fire<OnPickCoinEventArgs>(); }, SoundEffect::CoinPick},
        {"OnPickCoinFromBonusBox", [this] { Fire<OnPickCoinFromBonusBoxEventArgs>(5); },
         SoundEffect::BonusBox},
        {"OnLevelPassed", [this] { Fire<OnLevelPassedEventArgs>(); }, SoundEffect::LevelPassed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Silence();
        c.fire();
        StepFrames(1);
        EXPECT_EQ(Playing(), std::vector<SoundEffect>{c.expected});
    }
    // The scrape is the one loop.
    Silence();
    Fire<OnRollStartGenerateEventArgs>(nullptr);
    StepFrames(1);
    engine::VoiceHandle scrape = Framework::Sound()->ScrapeVoice();
    // Checked before the voice is read: Voice takes only a slot number and would describe whatever
    // that slot holds.
    ASSERT_TRUE(Mixer().IsPlaying(scrape));
    EXPECT_TRUE(Mixer().Voice(scrape.voice).loop);
}

TEST_F(SoundComponentTest, BreakablesAndButtonsAskThroughTheFrontDoor) {
    struct Case {
        SoundEffect effect;
    } cases[] = {{SoundEffect::WallSmash}, {SoundEffect::BlockSmash}, {SoundEffect::UIClick}};
    for (const Case& c : cases) {
        SCOPED_TRACE(SoundBank::Name(c.effect));
        Silence();
        SoundUtility::PlayEffect(c.effect);
        EXPECT_EQ(Playing(), std::vector<SoundEffect>{c.effect});
        // Silence has left every voice free, so the new effect is expected in voice 0.
        EXPECT_NEAR(Mixer().Voice(0).volume, SoundComponent::EffectVolume(c.effect), 1e-6f);
    }
}

TEST_F(SoundComponentTest, AThrowEndsTheScrapeAndAScrapeWithNoRollStopsByItself) {
    Fire<OnRollStartGenerateEventArgs>(nullptr);
    StepFrames(1);
    engine::VoiceHandle scrape = Framework::Sound()->ScrapeVoice();
    ASSERT_TRUE(Mixer().IsPlaying(scrape));
    Fire<OnRollGeneratedEventArgs>(nullptr);
    StepFrames(1);
    // One frame after the throw the scrape may be fading or already over, and both are right. The
    // next step gives a fade 0.2 s to finish.
    EXPECT_TRUE(Mixer().Voice(scrape.voice).stopping || !Mixer().IsPlaying(scrape));
    StepSeconds(0.2f);
    EXPECT_FALSE(Mixer().IsPlaying(scrape)) << "faded out";

    // No shovel here, so no growing roll: the blade must not scrape on alone.
    Fire<OnRollStartGenerateEventArgs>(nullptr);
    StepFrames(1);
    scrape = Framework::Sound()->ScrapeVoice();
    // The event alone starts the loop, even with a null roll. It is the lack of a growing roll
    // over the following half second that has to end it.
    ASSERT_TRUE(Mixer().IsPlaying(scrape));
    StepSeconds(0.5f);
    EXPECT_FALSE(Mixer().IsPlaying(scrape));
}

TEST_F(SoundComponentTest, ThreeCoinsInOneFrameClinkOnceAndTheNextFrameAgain) {
    for (int i = 0; i < 3; ++i) Fire<OnPickCoinEventArgs>();
    StepFrames(1);
    EXPECT_EQ(Playing(), std::vector<SoundEffect>{SoundEffect::CoinPick})
        << "copies in phase would only clip";
    Fire<OnPickCoinEventArgs>();
    StepFrames(1);
    // The first clink is still sounding when the second starts, so the limit applies within a
    // frame and does not wait for the earlier sound to end.
    EXPECT_EQ(Playing().size(), 2u);
}

TEST_F(SoundComponentTest, BrickKnocksAreSpacedAndCapped) {
    SoundComponent* sound = Framework::Sound();
    for (int i = 0; i < 10; ++i) sound->PlayBrickImpact(6);
    EXPECT_EQ(Mixer().PlayingVoiceCount(), 1) << "a heap landing in one frame knocks once";
    sound->PlayBrickImpact(0.5f);
    for (int frame = 0; frame < 20; ++frame) {
        StepFrames(1);
        // Asks for 80 knocks over 20 frames, far more than may sound together, and checks the cap
        // after each batch.
        for (int i = 0; i < 4; ++i) sound->PlayBrickImpact(6);
        EXPECT_LE(Mixer().PlayingVoiceCount(), SoundComponent::kMaxBrickKnocks) << frame;
    }
    // The lower bound matters as much as the cap: a component that knocked once and then stayed
    // quiet would pass every check in the loop.
    EXPECT_GE(Mixer().PlayingVoiceCount(), 2);
    Silence();
    sound->PlayBrickImpact(0.5f);
    EXPECT_EQ(Mixer().PlayingVoiceCount(), 0) << "a brick settling makes no knock";
}

TEST_F(SoundComponentTest, NothingPlaysWhileTheSwitchIsOffOrTheSessionIsMuted) {
    Fire<OnRollStartGenerateEventArgs>(nullptr);
    StepFrames(1);
    // No save has been added yet and the scrape plays, so a missing save counts as sound on.
    ASSERT_EQ(Mixer().PlayingVoiceCount(), 1);
    auto data = AddGameData(false);
    SoundUtility::ApplySoundSwitch();
    StepFrames(2);
    EXPECT_EQ(Mixer().PlayingVoiceCount(), 0) << "switching off stops what plays";
    EXPECT_FALSE(SoundUtility::IsSoundOn());
    Fire<OnPickCoinEventArgs>();
    StepFrames(1);
    // The coin went through an event and this goes through the direct call, so both ways in must
    // respect the switch.
    SoundUtility::PlayEffect(SoundEffect::WallSmash);
    EXPECT_EQ(Mixer().PlayingVoiceCount(), 0);

    data->Data().soundOn = true;
    EXPECT_TRUE(SoundUtility::IsSoundOn());
    audio->SetMuted(true);
    EXPECT_FALSE(SoundUtility::IsSoundOn());
    // The saved switch is on again here, so only the mute can keep this coin quiet.
    Fire<OnPickCoinEventArgs>();
    StepFrames(1);
    EXPECT_EQ(Mixer().PlayingVoiceCount(), 0);
    EXPECT_TRUE(data->Data().soundOn) << "--mute leaves the saved switch alone";
}

TEST_F(SoundComponentTest, APausedApplicationIsSilentAndComesBackAsItWas) {
    Framework::Sound()->OnApplicationPause(true);
    EXPECT_EQ(Mixer().MasterVolume(), 0.0f);
    Framework::Sound()->OnApplicationPause(false);
    EXPECT_EQ(Mixer().MasterVolume(), 1.0f);
    // Unpausing must not simply put the volume back to 1. With the mute set, the same pause and
    // unpause has to end at 0.
    audio->SetMuted(true);
    Framework::Sound()->OnApplicationPause(true);
    Framework::Sound()->OnApplicationPause(false);
    EXPECT_EQ(Mixer().MasterVolume(), 0.0f) << "a muted session stays muted";
}

TEST_F(SoundComponentTest, LosingTheFocusSilencesTheGameUntilItComesBack) {
    // An advertisement takes the focus through the engine, as a window in front does.
    struct Step {
        const char* what;
        bool pause, focus;
        float master;
    };
    // The rows build on one another, and the volume is 1 only when the game is both unpaused and
    // in focus. The third row is the telling one: the pause ends, but the focus is still away, so
    // the volume stays at 0.
    const Step steps[] = {
        {"focus lost (an advertisement is up)", false, false, 0.0f},
        {"paused as well", true, false, 0.0f},
        {"unpaused, still without focus", false, false, 0.0f},
        {"focus back", false, true, 1.0f},
        {"paused with focus", true, true, 0.0f},
        {"all back", false, true, 1.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Both notices are sent in every row, even when one repeats its last value, so a repeated
        // notice must change nothing.
        Framework::Sound()->OnApplicationPause(s.pause);
        Framework::Sound()->OnApplicationFocus(s.focus);
        EXPECT_EQ(Mixer().MasterVolume(), s.master);
    }
    // Starts from the full volume that the last row left, and expects the change at once, with no
    // frame stepped.
    engine::Application::SetFocusHeldElsewhere(true);
    EXPECT_EQ(Mixer().MasterVolume(), 0.0f) << "told through the engine's focus notice";
    engine::Application::SetFocusHeldElsewhere(false);
    EXPECT_EQ(Mixer().MasterVolume(), 1.0f);
}

TEST(SoundUtilityTest, WithoutASoundComponentNothingHappens) {
    // This test uses no fixture, so there is no world and no component. The calls below must
    // accept that, and the sound then counts as off, unlike the case of a missing save.
    ASSERT_EQ(Framework::Sound(), nullptr);
    SoundUtility::PlayEffect(SoundEffect::CoinPick);
    SoundUtility::PlayBrickImpact(10);
    SoundUtility::ApplySoundSwitch();
    EXPECT_FALSE(SoundUtility::IsSoundOn());
}

TEST(SoundBankTest, EveryEffectIsMadeStartsAndEndsAtSilenceAndComesOutTheSameEachTime) {
    const SoundBank& bank = SoundBank::Shared();
    // Built separately from the shared bank, so equal samples below mean that the making itself
    // repeats exactly, not that one buffer was compared with itself.
    SoundBank again;
    for (int i = 0; i < kSoundEffectCount; ++i) {
        auto effect = static_cast<SoundEffect>(i);
        SCOPED_TRACE(SoundBank::Name(effect));
        const auto& s = bank.Get(effect);
        ASSERT_NE(s, nullptr);
        // Also guards the first and last sample, which are read below and need a sound that is not
        // empty.
        ASSERT_GT(s->FrameCount(), 100);
        EXPECT_LT(s->DurationSeconds(), 1.6f) << "effects are short";
        float peak = 0;
        for (float x : s->samples) peak = std::max(peak, std::fabs(x));
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 0.91f);
        EXPECT_EQ(s->samples, again.Get(effect)->samples) << "deterministic";
        if (effect == SoundEffect::Scrape) {
            // A loop: its end runs on into its start with no bigger step
            // than the noise takes between any two of its samples.
            float steepest = 0;
            for (size_t k = 1; k < s->samples.size(); ++k)
                steepest = std::max(steepest, std::fabs(s->samples[k] - s->samples[k - 1]));
            // The seam may be at most half the steepest step inside the sound: if that is 0.2, the
            // jump from last sample to first must stay under 0.1.
            EXPECT_LT(std::fabs(s->samples.back() - s->samples.front()), 0.5f * steepest);
        } else {
            // A single-shot effect begins and ends against silence, so a first or last sample away
            // from zero would be heard as a jump.
            EXPECT_LT(std::fabs(s->samples.front()), 1e-3f) << "no click at the start";
            EXPECT_LT(std::fabs(s->samples.back()), 1e-3f) << "no click at the end";
        }
    }
}

// The real game content on the test procedure: a finger down pares the
// first test segment, and the scrape's pitch follows the roll as it grows.
class ScrapeOnTheTestSceneTest : public curlwood::test::GameFixture {
protected:
    void SetUp() override {
        options.sound = true;
        options.configureProcedures = ConfigureTestProcedures;
        GameFixture::SetUp();
        engine->AddModule<engine::PhysicsWorld>();
        audio = engine->AddModule<engine::Audio>();
    }
    engine::Audio* audio = nullptr;
};

TEST_F(ScrapeOnTheTestSceneTest, TheScrapeRisesWithTheRollsRadiusAndStopsWithTheThrow) {
    // The procedures bring the shovel in by themselves, so the test waits up to 300 frames for it
    // to exist.
    for (int i = 0; i < 300 && !CommonUtility::GetCurrentShovelEntity(); ++i) StepFrames(1);
    ShovelEntity* shovel = CommonUtility::GetCurrentShovelEntity();
    ASSERT_NE(shovel, nullptr);
    StepFrames(30);
    Framework::Event()->Fire(nullptr, OnPlayerTouchDownEventArgs::Create());
    engine::Mixer& mixer = audio->GetMixer();
    float firstPitch = 0;
    // Keeps the pitch from the first frame in which the scrape is heard, when the roll is still
    // thin. Zero stands for not heard yet, and 240 frames is the limit.
    for (int i = 0; i < 240 && firstPitch == 0; ++i) {
        StepFrames(1);
        engine::VoiceHandle v = Framework::Sound()->ScrapeVoice();
        if (mixer.IsPlaying(v)) firstPitch = mixer.Voice(v.voice).pitch;
    }
    ASSERT_GT(firstPitch, 0) << "paring started the scrape";
    StepSeconds(1.5f);
    auto* pare = shovel->GetComponent<ShovelPare>(EntityComponentID::ShovelPare);
    ASSERT_NE(pare, nullptr);
    RollMeshGenerator* roll = pare->CurrentRollMeshGenerator();
    ASSERT_NE(roll, nullptr) << "still paring";
    // Fetched again rather than kept from the loop, as a roll begun in the meantime would have a
    // scrape of its own.
    engine::VoiceHandle scrape = Framework::Sound()->ScrapeVoice();
    ASSERT_TRUE(mixer.IsPlaying(scrape));
    float pitch = mixer.Voice(scrape.voice).pitch;
    EXPECT_GT(pitch, firstPitch) << "a wider roll sings higher";
    // A rising pitch alone would fit many curves; this ties it to the roll's present outer radius.
    EXPECT_NEAR(pitch, SoundComponent::ScrapePitch(roll->CurrentOuterRadius()), 0.01f);

    Framework::Event()->Fire(nullptr, OnPlayerTouchUpEventArgs::Create());
    StepSeconds(0.3f);
    EXPECT_FALSE(mixer.IsPlaying(scrape));
    bool whoosh = false;
    // Looks at the sound each voice holds without asking whether it is still playing, so the
    // result does not hang on how long the throw lasts.
    for (int i = 0; i < engine::Mixer::kVoiceCount; ++i)
        whoosh = whoosh || SoundBank::Shared().Find(mixer.Voice(i).sound) == SoundEffect::Throw;
    EXPECT_TRUE(whoosh);
}

}  // namespace
