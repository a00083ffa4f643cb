// The audio module without a sound card: found through Current() while the
// engine runs, it mixes on the game's clock, so voices end when they would
// have been heard to end, and it is gone with its engine.
#include "engine/audio/Audio.h"

#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class AudioTest : public curlwood::test::EngineFixture {};

TEST_F(AudioTest, WithoutADeviceTheModuleMixesAFramesWorthOfSamplesEachFrame) {
    auto* audio = engine->AddModule<Audio>();
    EXPECT_EQ(Audio::Current(), audio);
    EXPECT_FALSE(audio->HasDevice());
    EXPECT_EQ(audio->DriverName(), "none");
    // Half a second of sound at pitch 1.
    VoiceHandle v = audio->GetMixer().Play(Sound::Make("half", 48000, std::vector<float>(24000, 0.1f)));
    StepFrames(29);
    EXPECT_TRUE(audio->GetMixer().IsPlaying(v));
    StepFrames(2);
    EXPECT_FALSE(audio->GetMixer().IsPlaying(v)) << "over after 30 frames of 1/60 s";
    StepFrames(29);
    EXPECT_NEAR(static_cast<double>(audio->PumpedFrames()), 48000.0, 1.0) << "one second mixed in 60 frames";
}

TEST_F(AudioTest, MutingSilencesTheMasterAndTheModuleGoesWithItsEngine) {
    auto* audio = engine->AddModule<Audio>();
    audio->SetMuted(true);
    EXPECT_TRUE(audio->Muted());
    EXPECT_EQ(audio->GetMixer().MasterVolume(), 0.0f);
    audio->SetMuted(false);
    EXPECT_EQ(audio->GetMixer().MasterVolume(), 1.0f);
    engine.reset();
    EXPECT_EQ(Audio::Current(), nullptr);
}

TEST_F(AudioTest, NoSoundCardIsNoErrorOnlyAnInfoLine) {
    // SDL's dummy driver has no device to open by name; either way the game
    // goes on silent and says so without a warning.
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    auto* audio = engine->AddModule<Audio>(true);
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(audio->HasDevice());
    EXPECT_FALSE(log.Contains("", LogLevel::Warning));
    EXPECT_FALSE(log.Contains("", LogLevel::Error));
    EXPECT_TRUE(log.Contains("playing silent", LogLevel::Info));
}

}  // namespace
