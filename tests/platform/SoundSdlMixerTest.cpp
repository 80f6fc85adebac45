// The SDL2_mixer backend on SDL2's "dummy" audio driver, which needs no
// sound card but consumes the mixed audio in real time: real decoding,
// real mixing, real playing time.

#include "platform/sound/SdlMixerBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/sound/AudioOutput.h"
#include "platform/sound/PlaySound.h"
#include "tests/platform/SoundTestFiles.h"
#include "tests/platform/TempFolder.h"

using namespace platform::sound;
using namespace sound_test;
using Ms = std::chrono::milliseconds;

namespace {

// Generous: the suite runs in parallel on a loaded machine.
constexpr auto kPatience = std::chrono::seconds(20);

// Polls every 5 ms; answers false only when the voice still plays after kPatience, so a voice that
// never ends fails the test instead of hanging it.
bool WaitUntilEnded(SoundBackend& backend, VoiceId voice) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (backend.IsPlaying(voice)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(Ms(5));
    }
    return true;
}

// Probes the bytes first: a format the probe does not recognize gives 0, the id the tests treat as
// failure, without reaching the backend's Load.
SoundId Load(SoundBackend& backend, Bytes bytes, SoundUse use, const char* name) {
    const auto info = ProbeSound(bytes.data(), bytes.size());
    if (!info) return 0;
    return backend.Load(std::move(bytes), *info, use, name);
}

TEST(SoundSdlMixer, DecodesWaveOggAndMp3ToTheirLengthsAndPlaysThem) {
    std::unique_ptr<SdlMixerBackend> backend = SdlMixerBackend::Open("dummy", true);
    ASSERT_TRUE(backend);
    struct Case {
        const char* name;
        Bytes bytes;
        SoundUse use;
    };
    const Case cases[] = {
        {"stereo WAV at the mixer's rate", MakeWave(300, 44100, 2), SoundUse::Effect},
        {"mono WAV at 8000 Hz", MakeWave(300), SoundUse::Sample},
        {"Ogg Vorbis tone", ReadFixture("tone.ogg"), SoundUse::Effect},
        {"Ogg Vorbis tone as music", ReadFixture("tone.ogg"), SoundUse::Music},
        {"MP3 music (silent frames) after an ID3v2 tag", MakeMp3(20, true), SoundUse::Music},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The probed length is the reference for both the decoded length and the playing time.
        const uint32_t probed = ProbeSound(c.bytes.data(), c.bytes.size())->lengthMs;
        // c is const, so Load gets a copy of the bytes and the case keeps its own.
        const SoundId sound = Load(*backend, c.bytes, c.use, c.name);
        ASSERT_NE(sound, 0u);
        // Decoded and converted to the mixer's format, the length holds
        // within a few milliseconds of resampling.
        EXPECT_NEAR(backend->LengthMs(sound), probed, 5);

        const auto start = std::chrono::steady_clock::now();
        const VoiceId voice = backend->Play(sound, 80);
        ASSERT_NE(voice, 0u);
        EXPECT_TRUE(backend->IsPlaying(voice));
        ASSERT_TRUE(WaitUntilEnded(*backend, voice));
        // It took about its length (the driver plays in real time).
        EXPECT_GE(std::chrono::steady_clock::now() - start, Ms(probed / 2));
        backend->Unload(sound);
    }
}

TEST(SoundSdlMixer, StoppingAndUnloadingEndVoices) {
    std::unique_ptr<SdlMixerBackend> backend = SdlMixerBackend::Open("dummy", true);
    ASSERT_TRUE(backend);
    // Five seconds at 8000 Hz, so both voices are still playing through every check below.
    const SoundId sound = Load(*backend, MakeWave(5000), SoundUse::Sample, "long");
    const VoiceId a = backend->Play(sound, 100);
    const VoiceId b = backend->Play(sound, 100);
    EXPECT_TRUE(backend->IsPlaying(a));
    EXPECT_TRUE(backend->IsPlaying(b));
    // Stopping one voice leaves the other voice of the same sound playing.
    backend->Stop(a);
    EXPECT_FALSE(backend->IsPlaying(a));
    EXPECT_TRUE(backend->IsPlaying(b));
    // Unloading ends the voices of that sound still playing, and the unloaded id can no longer be
    // played.
    backend->Unload(sound);
    EXPECT_FALSE(backend->IsPlaying(b));
    EXPECT_EQ(backend->Play(sound, 100), 0u);
    // Bytes of no recognized format fail the probe, so Load answers 0.
    EXPECT_EQ(Load(*backend, Bytes(100, 0x55), SoundUse::Effect, "noise"), 0u);
}

TEST(SoundSdlMixer, TheProgramsChoiceOfDevice) {
    // The dummy driver is no device: the automatic choice goes silent.
    EXPECT_EQ(StartAudio(Choice::Automatic, "dummy"), Backend::Silent);
    EXPECT_EQ(CurrentBackend(), Backend::Silent);

    // Asking for SDL by name takes the dummy driver that the automatic choice refused.
    ASSERT_EQ(StartAudio(Choice::Sdl, "dummy"), Backend::Sdl);
    TempFolder folder;
    const Bytes wave = MakeWave(200, 44100, 2);
    folder.Write("tick.wav", std::string(wave.begin(), wave.end()));
    const auto start = std::chrono::steady_clock::now();
    // Asynchronous: returns while the 200 ms sound plays.
    EXPECT_TRUE(PlaySound((folder / "tick.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    // SND_NOSTOP refuses to cut off the sound still playing, so this call fails.
    EXPECT_FALSE(PlaySound((folder / "tick.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NOSTOP));
    // Synchronous: returns only after playing, so at least 100 ms have passed since start.
    EXPECT_TRUE(PlaySound((folder / "tick.wav").c_str(), nullptr, SND_SYNC | SND_FILENAME));
    EXPECT_GE(std::chrono::steady_clock::now() - start, Ms(100));

    // Stopping audio leaves the current backend Silent.
    StopAudio();
    EXPECT_EQ(CurrentBackend(), Backend::Silent);
    ScopedSoundRecorder restoresTheDefault;
}

} // namespace
