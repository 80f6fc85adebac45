/*
 * Tests the sample pool. Each test sits between InitSamples and FreeSamples. A sample is loaded
 * with a cap on how many playbacks of it may run at once. Each play returns a playback handle, and
 * 0 means failure throughout. The virtual clock ends playbacks after the wave's 400 ms. The
 * recorder shows which playbacks started or were stopped, and at what volume.
 */
#include "platform/sound/Samples.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/Time.h"
#include "platform/sound/AudioOutput.h"
#include "tests/platform/SoundTestFiles.h"
#include "tests/platform/TempFolder.h"

using namespace platform::sound;
using namespace sound_test;

namespace {

class SoundSamples : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InitSamples()); }
    void TearDown() override { FreeSamples(); }

    platform::ScopedVirtualClock m_clock;
    ScopedSoundRecorder m_recorder;
    const Bytes m_wave = MakeWave(400);
};

// The cap is 3 and the plays come 10 ms apart. The fourth play takes the voice of the oldest,
// playbacks[0], which is the only Stop recorded. The other three still play.
TEST_F(SoundSamples, APlaybackOverTheCapTakesOverTheOldest) {
    const SampleHandle sample = LoadSample(m_wave.data(), m_wave.size(), 3);
    ASSERT_NE(sample, 0u);
    PlaybackHandle playbacks[4] = {};
    for (PlaybackHandle& playback : playbacks) {
        playback = PlaySample(sample, 50);
        ASSERT_NE(playback, 0u);
        m_clock->Advance(10);
    }
    const auto stops = m_recorder->Events(SoundEvent::Type::Stop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].voice, playbacks[0]);
    EXPECT_FALSE(IsSamplePlaying(playbacks[0]));
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(IsSamplePlaying(playbacks[i]));
    const auto plays = m_recorder->Events(SoundEvent::Type::Play);
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[3].volume, 50);
    EXPECT_EQ(plays[3].use, SoundUse::Sample);
}

// After 400 ms the first playback has ended by itself, so a cap of 1 admits a second one without
// stopping anything.
TEST_F(SoundSamples, PlaybacksThatEndedLeaveRoom) {
    const SampleHandle sample = LoadSample(m_wave.data(), m_wave.size(), 1);
    const PlaybackHandle first = PlaySample(sample, 100);
    m_clock->Advance(400);
    EXPECT_FALSE(IsSamplePlaying(first));
    EXPECT_NE(PlaySample(sample, 100), 0u);
    EXPECT_TRUE(m_recorder->Events(SoundEvent::Type::Stop).empty());
}

// Volumes are clamped: -5 becomes 0 and 250 becomes 100.
TEST_F(SoundSamples, VolumeIsKeptWithinZeroToHundred) {
    const SampleHandle sample = LoadSample(m_wave.data(), m_wave.size(), 3);
    PlaySample(sample, -5);
    PlaySample(sample, 250);
    const auto plays = m_recorder->Events(SoundEvent::Type::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].volume, 0);
    EXPECT_EQ(plays[1].volume, 100);
}

// Both playbacks end, one Stop each, but the samples stay loaded and can play again.
TEST_F(SoundSamples, StopSamplesEndsEveryPlaybackButKeepsTheSamples) {
    const SampleHandle one = LoadSample(m_wave.data(), m_wave.size(), 3);
    const SampleHandle two = LoadSample(m_wave.data(), m_wave.size(), 3);
    const PlaybackHandle a = PlaySample(one, 100);
    const PlaybackHandle b = PlaySample(two, 100);
    StopSamples();
    EXPECT_FALSE(IsSamplePlaying(a));
    EXPECT_FALSE(IsSamplePlaying(b));
    EXPECT_EQ(m_recorder->Events(SoundEvent::Type::Stop).size(), 2u);
    EXPECT_NE(PlaySample(one, 100), 0u);
}

// Every call after the first LoadSampleFile fails. The only Load event is the one file that
// loaded. A cap of 0, a null buffer and an unknown handle all give 0.
TEST_F(SoundSamples, FromAFileAndWhatCannotLoad) {
    TempFolder folder;
    folder.Write("voice.wav", std::string(m_wave.begin(), m_wave.end()));
    folder.Write("notes.txt", "no sound here");
    EXPECT_NE(LoadSampleFile(folder / "voice.wav", 3), 0u);
    EXPECT_EQ(LoadSampleFile(folder / "notes.txt", 3), 0u);
    EXPECT_EQ(LoadSampleFile(folder / "missing.wav", 3), 0u);
    EXPECT_EQ(LoadSample(m_wave.data(), m_wave.size(), 0), 0u);
    EXPECT_EQ(LoadSample(nullptr, 10, 3), 0u);
    EXPECT_EQ(PlaySample(12345, 100), 0u);
    const auto loads = m_recorder->Events(SoundEvent::Type::Load);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].text, folder / "voice.wav");
}

// FreeSample ends that sample's playback and makes its handle useless. After FreeSamples, loads
// fail too until InitSamples runs again. TearDown then frees the pool once more.
TEST_F(SoundSamples, FreeingEndsSamplesUntilTheNextInit) {
    const SampleHandle sample = LoadSample(m_wave.data(), m_wave.size(), 3);
    const PlaybackHandle playback = PlaySample(sample, 100);
    FreeSample(sample);
    EXPECT_FALSE(IsSamplePlaying(playback));
    EXPECT_EQ(PlaySample(sample, 100), 0u);

    const SampleHandle kept = LoadSample(m_wave.data(), m_wave.size(), 3);
    FreeSamples();
    EXPECT_EQ(PlaySample(kept, 100), 0u);
    EXPECT_EQ(LoadSample(m_wave.data(), m_wave.size(), 3), 0u);
    ASSERT_TRUE(InitSamples());
    EXPECT_NE(LoadSample(m_wave.data(), m_wave.size(), 3), 0u);
}

// A new recorder replaces the backend. Samples loaded under the old one can no longer play, and
// nothing reaches the new recorder.
TEST_F(SoundSamples, AnotherBackendForgetsTheSamples) {
    const SampleHandle sample = LoadSample(m_wave.data(), m_wave.size(), 3);
    ScopedSoundRecorder another;
    EXPECT_EQ(PlaySample(sample, 100), 0u);
    EXPECT_TRUE(another->Events(SoundEvent::Type::Play).empty());
}

} // namespace
