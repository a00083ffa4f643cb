// The mixer fed small hand-made sounds: what comes out, sample by sample;
// voices ending, stolen, stopped and looped; the command hand-over; and a
// warmed-up Mix that allocates nothing.
#include "engine/audio/Mixer.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;

namespace {

// The mixer and most fixtures share this rate, so at pitch 1 a voice reads exactly one sample per
// output frame and the expected values can be worked out by hand.
constexpr int kRate = 48000;

std::shared_ptr<const Sound> Buffer(std::vector<float> samples) {
    return Sound::Make("fixture", kRate, std::move(samples));
}

/// `frames` stereo frames of the mixer's output.
std::vector<float> MixFrames(Mixer& m, int frames) {
    // The output is interleaved, so frame f has its left sample at 2 * f and its right one at 2 *
    // f + 1. The fill value lies far outside the mixer's range, so a sample that Mix left
    // unwritten would fail a comparison instead of passing as silence.
    std::vector<float> out(static_cast<size_t>(frames) * 2, -99.0f);
    m.Mix(out.data(), frames);
    return out;
}

TEST(MixerTest, TwoOverlappingVoicesSumSampleBySample) {
    // A: a constant 1.0 over 6 frames at half volume, pitch 1.
    // B: the ramp 0, 1, 2, 3 (scaled by 0.1) at a quarter volume and half pitch:
    //    it reads 0, .5, 1, 1.5, 2, 2.5, 3, 1.5 (the last one halfway to the
    //    silence after its end) and ends after 8 frames, mid-block.
    // C: the same constant as A, panned hard left, starting in the second block.
    Mixer m(kRate);
    auto a = Buffer({1, 1, 1, 1, 1, 1});
    auto b = Buffer({0.0f, 0.1f, 0.2f, 0.3f});
    ASSERT_TRUE(m.Play(a, {.volume = 0.5f}).Valid());
    ASSERT_TRUE(m.Play(b, {.volume = 0.25f, .pitch = 0.5f}).Valid());
    struct Frame {
        float left, right;
    };
    // Each row is A's 0.5 * 1 plus 0.25 times B's interpolated sample. B's read position is half
    // the frame number: frame 3 reads position 1.5, halfway between 0.1 and 0.2, which gives 0.15.
    // A has six samples, so from the seventh row on only B's part is left.
    const Frame block1[] = {
        {0.5f + 0.25f * 0.00f, 0.5f + 0.25f * 0.00f},  // both start
        {0.5f + 0.25f * 0.05f, 0.5f + 0.25f * 0.05f},  // B between its first two samples
        {0.5f + 0.25f * 0.10f, 0.5f + 0.25f * 0.10f},
        {0.5f + 0.25f * 0.15f, 0.5f + 0.25f * 0.15f},
        {0.5f + 0.25f * 0.20f, 0.5f + 0.25f * 0.20f},
        {0.5f + 0.25f * 0.25f, 0.5f + 0.25f * 0.25f},  // A's last frame
        {0.25f * 0.30f, 0.25f * 0.30f},                // B alone
        {0.25f * 0.15f, 0.25f * 0.15f},                // B's last: halfway to silence
        {0, 0},
        {0, 0},
    };
    std::vector<float> out = MixFrames(m, 10);
    for (int f = 0; f < 10; ++f) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(out[2 * f], block1[f].left, 1e-6f);
        EXPECT_NEAR(out[2 * f + 1], block1[f].right, 1e-6f);
    }
    EXPECT_EQ(m.PlayingVoiceCount(), 0) << "both ended inside the block";

    // Both earlier voices have ended, so this block holds the panned voice alone. Hard left keeps
    // the left channel at the plain 0.5 of the volume: the side panned to gets no boost.
    ASSERT_TRUE(m.Play(a, {.volume = 0.5f, .pan = -1}).Valid());
    out = MixFrames(m, 8);
    for (int f = 0; f < 8; ++f) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(out[2 * f], f < 6 ? 0.5f : 0.0f, 1e-6f);
        EXPECT_EQ(out[2 * f + 1], 0.0f) << "hard left leaves the right channel silent";
    }
}

TEST(MixerTest, ALoopWrapsAndEveryPitchReadsBetweenSamples) {
    struct Case {
        const char* what;
        float pitch;
        // Expected left samples, one per frame. At pitch 1.25 the read positions are 0, 1.25, 2.5,
        // 3.75, 5, 6.25 and 7.5, which wrap at 3 to 0, 1.25, 2.5, 0.75, 2, 0.25 and 1.5. Position
        // 2.5 lies between the last sample and the first, so it gives (0.3 + 0.1) / 2 = 0.2.
        std::vector<float> expected;
    } cases[] = {
        {"pitch 1 wraps to the start", 1.0f, {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}},
        {"pitch 2 skips every other", 2.0f, {0.1f, 0.3f, 0.2f, 0.1f, 0.3f, 0.2f, 0.1f}},
        // Past the last sample a loop reads towards its first.
        {"pitch 1.25", 1.25f, {0.1f, 0.225f, 0.2f, 0.175f, 0.3f, 0.125f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m(kRate);
        m.Play(Buffer({0.1f, 0.2f, 0.3f}), {.pitch = c.pitch, .loop = true});
        std::vector<float> out = MixFrames(m, 7);
        for (size_t f = 0; f < c.expected.size(); ++f) EXPECT_NEAR(out[2 * f], c.expected[f], 1e-6f) << f;
        EXPECT_EQ(m.PlayingVoiceCount(), 1) << "a loop plays on";
    }
}

TEST(MixerTest, AFullMixIsClampedAndNonsenseParametersStayPlayable) {
    Mixer m(kRate);
    auto loud = Buffer(std::vector<float>(16, 0.9f));
    m.Play(loud);
    m.Play(loud);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Every float parameter is NaN at once, and the voice must still get a valid handle. The
    // negative pitch set below goes through SetPitch, so both ways of setting a pitch are given a
    // bad value.
    VoiceHandle odd = m.Play(loud, {.volume = nan, .pitch = nan, .pan = nan, .fadeInSeconds = nan});
    ASSERT_TRUE(odd.Valid());
    m.SetPitch(odd, -3);
    std::vector<float> out = MixFrames(m, 16);
    for (float s : out) {
        ASSERT_FALSE(std::isnan(s));
        EXPECT_LE(std::fabs(s), 1.0f);
    }
    EXPECT_FLOAT_EQ(out[0], 1.0f) << "1.8 clamps to full scale";
}

TEST(MixerTest, LoudVoicesOutOfRangePansAndOtherSampleRatesKeepTheirMeaning) {
    struct Case {
        const char* what;
        int soundRate;
        std::vector<float> samples;
        PlayParams params;
        std::vector<float> left, right;  ///< the first frames out
    } cases[] = {
        {"twice the volume doubles", kRate, {0.25f, 0.25f, 0.25f, 0.25f}, {.volume = 2}, {0.5f, 0.5f, 0.5f},
         {0.5f, 0.5f, 0.5f}},
        {"a pan past left is hard left", kRate, {0.25f, 0.25f, 0.25f, 0.25f}, {.pan = -3}, {0.25f, 0.25f, 0.25f},
         {0, 0, 0}},
        {"a pan past right is hard right", kRate, {0.25f, 0.25f, 0.25f, 0.25f}, {.pan = 3}, {0, 0, 0},
         {0.25f, 0.25f, 0.25f}},
        {"a sound of half the rate plays each sample for two frames", kRate / 2, {0.0f, 0.1f, 0.2f, 0.3f}, {},
         {0.0f, 0.05f, 0.1f, 0.15f, 0.2f}, {0.0f, 0.05f, 0.1f, 0.15f, 0.2f}},
        {"a sound of twice the rate plays at its own speed", kRate * 2, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, {},
         {0.0f, 0.2f, 0.4f}, {0.0f, 0.2f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m(kRate);
        ASSERT_TRUE(m.Play(Sound::Make("fixture", c.soundRate, c.samples), c.params).Valid());
        // Only as many frames are mixed as the case lists. The step per frame is the sound's rate
        // over the mixer's, times the pitch: 24000 / 48000 = 0.5 sample for the half-rate sound, 2
        // samples for the double-rate one.
        std::vector<float> out = MixFrames(m, static_cast<int>(c.left.size()));
        for (size_t f = 0; f < c.left.size(); ++f) {
            EXPECT_NEAR(out[2 * f], c.left[f], 1e-6f) << "left " << f;
            EXPECT_NEAR(out[2 * f + 1], c.right[f], 1e-6f) << "right " << f;
        }
    }
    // A pitch change keeps to the sound's own rate too: pitch 2 of a half-rate sound is one sample a frame.
    Mixer m(kRate);
    VoiceHandle h = m.Play(Sound::Make("fixture", kRate / 2, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    MixFrames(m, 2);  // 0 and 0.05
    // Two frames at half a sample each have brought the voice to position 1. The new step is 2 *
    // 0.5 = 1 sample, so the next frames read 0.1, 0.2, 0.3. A pitch change that forgot the
    // sound's rate would step by 2 and read 0.1, 0.3, 0.5.
    m.SetPitch(h, 2);
    std::vector<float> out = MixFrames(m, 3);
    for (int f = 0; f < 3; ++f) EXPECT_NEAR(out[2 * f], 0.1f * static_cast<float>(f + 1), 1e-6f) << f;
}

TEST(MixerTest, AOneShotEndsAndFreesItsVoiceAfterItsLength) {
    Mixer m(kRate);
    VoiceHandle v = m.Play(Buffer(std::vector<float>(100, 0.5f)), {.pitch = 2});
    EXPECT_TRUE(m.IsPlaying(v)) << "playing from Play on, before any mix";
    // At two samples a frame, 49 frames reach position 98 with samples still to play; the single
    // frame mixed next reaches 100, the end.
    MixFrames(m, 49);
    EXPECT_TRUE(m.IsPlaying(v));
    MixFrames(m, 1);
    EXPECT_FALSE(m.IsPlaying(v)) << "100 samples at twice the rate take 50 frames";
    // Asks the voice by its index as well, because a stale handle alone would not show that the
    // voice itself had become free.
    EXPECT_FALSE(m.Voice(v.voice).playing);
}

TEST(MixerTest, WhenEveryVoiceIsBusyTheOldestOneShotIsStolenAndLoopsAreSpared) {
    Mixer m(kRate);
    // One second of sound, far more than this test mixes, so no voice becomes free by ending on
    // its own.
    auto longSound = Buffer(std::vector<float>(48000, 0.01f));
    // Started before every one-shot, so the loop is the oldest voice of all. A choice made by age
    // alone would take it, and the checks below would notice.
    VoiceHandle loop = m.Play(longSound, {.loop = true});
    std::vector<VoiceHandle> shots;
    for (int i = 1; i < Mixer::kVoiceCount; ++i) shots.push_back(m.Play(longSound));
    MixFrames(m, 32);
    ASSERT_EQ(m.PlayingVoiceCount(), Mixer::kVoiceCount);

    VoiceHandle thief = m.Play(longSound);
    ASSERT_TRUE(thief.Valid());
    EXPECT_EQ(thief.voice, shots[0].voice) << "the oldest one-shot goes";
    EXPECT_FALSE(m.IsPlaying(shots[0])) << "its old handle is stale";
    EXPECT_TRUE(m.IsPlaying(loop));
    EXPECT_TRUE(m.IsPlaying(shots[1]));

    // A voice already fading out goes before any other.
    m.Stop(shots[5], 1.0f);
    // No mix runs between the stop and this Play, so the choice must already know that shots[5] is
    // fading. By age alone shots[1] would go, being the oldest one-shot left.
    VoiceHandle second = m.Play(longSound);
    EXPECT_EQ(second.voice, shots[5].voice);
    EXPECT_TRUE(m.IsPlaying(shots[1]));
    EXPECT_EQ(m.PlayingVoiceCount(), Mixer::kVoiceCount);

    // Only loops left: the oldest loop goes.
    Mixer loops(kRate);
    std::vector<VoiceHandle> all;
    for (int i = 0; i < Mixer::kVoiceCount; ++i) all.push_back(loops.Play(longSound, {.loop = true}));
    EXPECT_EQ(loops.Play(longSound).voice, all[0].voice);
}

TEST(MixerTest, AStolenOrCutVoiceDecaysInsteadOfClicking) {
    Mixer m(kRate);
    VoiceHandle v = m.Play(Buffer(std::vector<float>(1000, 0.8f)));
    MixFrames(m, 10);
    m.Stop(v, 0);
    // Four frames more than the ramp, so that the silence after the tail is part of the output
    // too.
    std::vector<float> out = MixFrames(m, Mixer::kRampFrames + 4);
    EXPECT_FALSE(m.IsPlaying(v));
    EXPECT_NEAR(out[0], 0.8f, 1e-6f) << "the tail starts at the last output";
    // Compares each left sample with the one a frame earlier: the tail has to fall on every frame,
    // with no plateau and no jump back up.
    for (int f = 1; f < Mixer::kRampFrames; ++f) EXPECT_LT(out[2 * f], out[2 * f - 2]) << f;
    EXPECT_EQ(out[2 * Mixer::kRampFrames], 0.0f) << "and is silent after the ramp";
}

TEST(MixerTest, AFadedStopRampsToSilenceAndThenFreesTheVoice) {
    Mixer m(kRate);
    VoiceHandle v = m.Play(Buffer(std::vector<float>(4800, 0.5f)), {.loop = true});
    MixFrames(m, 8);
    m.Stop(v, 100.0f / kRate);  // 100 frames
    // The voice is marked as stopping as soon as Stop returns, before any mix, yet it goes on
    // sounding until its fade has run out.
    EXPECT_TRUE(m.Voice(v.voice).stopping);
    std::vector<float> out = MixFrames(m, 120);
    EXPECT_NEAR(out[0], 0.5f, 1e-6f);
    // The fade is linear over 100 frames, so at frame 50 half of the 0.5 is left. Frame 110 lies
    // past its end and must be exactly zero.
    EXPECT_NEAR(out[2 * 50], 0.25f, 0.01f);
    EXPECT_EQ(out[2 * 110], 0.0f);
    EXPECT_FALSE(m.IsPlaying(v));
}

TEST(MixerTest, AFadeInAndAVolumeChangeAreRampedNotStepped) {
    Mixer m(kRate);
    VoiceHandle v =
        m.Play(Buffer(std::vector<float>(4800, 1.0f)), {.volume = 1, .fadeInSeconds = 10.0f / kRate});
    std::vector<float> out = MixFrames(m, 12);
    // The fade-in lasts 10 frames, so frame f is at f / 10 of the volume: silent at frame 0 and
    // full at frame 10.
    for (int f = 0; f <= 10; ++f) EXPECT_NEAR(out[2 * f], 0.1f * f, 1e-5f) << f;
    m.SetVolume(v, 0.5f);
    out = MixFrames(m, Mixer::kRampFrames + 2);
    EXPECT_GT(out[0], 0.99f);
    // The change from 1 to 0.5 is spread over kRampFrames, so halfway through it the level is
    // 0.75. The new volume is reached exactly at frame kRampFrames.
    EXPECT_NEAR(out[2 * (Mixer::kRampFrames / 2)], 0.75f, 0.01f);
    EXPECT_FLOAT_EQ(out[2 * Mixer::kRampFrames], 0.5f);
    m.SetMasterVolume(0);
    out = MixFrames(m, Mixer::kRampFrames + 2);
    EXPECT_EQ(out[2 * Mixer::kRampFrames], 0.0f) << "the master ramps down too";
}

TEST(MixerTest, AMutedMixIsExactSilenceWhileVoicesPlayOnToTheirEnd) {
    Mixer m(kRate);
    // Three ramps long, to match the mixes below: the first two take 2 * kRampFrames + 10 frames
    // and leave the voice playing, and the third passes its end.
    VoiceHandle v = m.Play(Buffer(std::vector<float>(3 * Mixer::kRampFrames, 0.5f)), {.volume = 1});
    m.SetMasterVolume(0);
    // The ramp down ends inside this mix; after it every sample is a plain zero.
    std::vector<float> out = MixFrames(m, Mixer::kRampFrames + 10);
    EXPECT_GT(out[0], 0.0f) << "the master still ramps down";
    for (int i = 2 * Mixer::kRampFrames; i < static_cast<int>(out.size()); ++i) ASSERT_EQ(out[i], 0.0f) << i;
    out = MixFrames(m, Mixer::kRampFrames);
    for (float s : out) ASSERT_EQ(s, 0.0f);
    EXPECT_TRUE(m.IsPlaying(v));
    MixFrames(m, Mixer::kRampFrames);
    EXPECT_FALSE(m.IsPlaying(v)) << "muted time still plays the sound through";
    m.SetMasterVolume(1);
    m.Play(Buffer(std::vector<float>(4 * Mixer::kRampFrames, 0.5f)), {.volume = 1});
    // The master needs one ramp to come back up, so two are mixed and only the last frame is
    // checked. The new sound is four ramps long and cannot have ended by then.
    out = MixFrames(m, 2 * Mixer::kRampFrames);
    EXPECT_FLOAT_EQ(out[2 * (2 * Mixer::kRampFrames - 1)], 0.5f) << "and the sound comes back after";
}

TEST(MixerTest, CommandsForAReusedVoiceAreStale) {
    Mixer m(kRate);
    auto shortSound = Buffer({0.5f, 0.5f});
    VoiceHandle first = m.Play(shortSound);
    MixFrames(m, 4);
    VoiceHandle second = m.Play(Buffer(std::vector<float>(100, 0.25f)));
    // The rest of the test depends on this reuse. Were the second sound on another voice, the old
    // handle's commands would miss it anyway and prove nothing.
    ASSERT_EQ(second.voice, first.voice);
    m.Stop(first, 0);
    m.SetVolume(first, 0);
    EXPECT_TRUE(m.IsPlaying(second));
    // The level is still the full 0.25, so the stale SetVolume was ignored along with the stale
    // Stop.
    EXPECT_NEAR(MixFrames(m, 1)[0], 0.25f, 1e-6f);
}

TEST(MixerTest, NobodyMixingFillsTheRingAndPlayAnswersAnInvalidHandle) {
    Mixer m(kRate);
    auto s = Buffer({0.1f});
    int valid = 0;
    // Each Play takes one place in the command ring and only a mix empties it, so exactly
    // kCommandCapacity calls succeed and the 10 after them are counted as dropped.
    for (int i = 0; i < Mixer::kCommandCapacity + 10; ++i) valid += m.Play(s).Valid() ? 1 : 0;
    EXPECT_EQ(valid, Mixer::kCommandCapacity);
    EXPECT_EQ(m.DroppedCommands(), 10);
    EXPECT_FALSE(m.Play(nullptr).Valid());
    EXPECT_FALSE(m.Play(Buffer({})).Valid()) << "an empty sound plays nothing";
    MixFrames(m, 4);
    EXPECT_TRUE(m.Play(s).Valid()) << "a mix drains the ring";
}

TEST(MixerTest, AWarmedUpMixAllocatesNothing) {
    CURLWOOD_SKIP_WITHOUT_ALLOCATION_COUNT();
    Mixer m(kRate);
    auto loop = Buffer(std::vector<float>(4800, 0.1f));
    auto shot = Buffer(std::vector<float>(300, 0.1f));
    VoiceHandle scrape = m.Play(loop, {.loop = true});
    m.Play(shot);
    std::vector<float> out(480 * 2);
    m.Mix(out.data(), 480);
    // Counted from after the first mix, so setup and first use are left out. Play, SetPitch and
    // Stop fall inside the measured stretch, so they may not allocate either.
    long before = curlwood::test::AllocationCount();
    for (int block = 0; block < 200; ++block) {
        m.SetPitch(scrape, 1.0f + 0.002f * block);
        // A shot of 300 samples at pitch 1.3 lasts about 231 frames, so it starts and ends within
        // one block of 480. The loop thus covers voices being taken and freed, not just steady
        // playing.
        if (block % 10 == 0) m.Play(shot, {.volume = 0.5f, .pitch = 1.3f});
        m.Mix(out.data(), 480);
    }
    // 0.01 s is 480 frames, so the whole fade runs within the one block mixed next.
    m.Stop(scrape, 0.01f);
    m.Mix(out.data(), 480);
    EXPECT_EQ(curlwood::test::AllocationCount() - before, 0);
}

}  // namespace
