/*
 * Drives the sound player while a recorder captures, in order, each call that reaches the sound
 * layer, and each load, play and stop. SetUp makes a sound folder with a blank in its name and
 * points the player at it, with a trailing backslash. It then writes a wave there and clears the
 * recorder so each test counts only its own events. Music goes through text commands with the
 * quoted path and is kept looping by Poll. Effects go to the mixer through the resource manager's
 * sample cache once InitBass succeeds, and to the plain sound functions before that.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/SoundPlayer.h"
#include "platform/res/Resources.h"
#include "platform/sound/AudioOutput.h"
#include "tests/engine/ResourceManagerFixture.h"
#include "tests/platform/SoundTestFiles.h"

namespace {

using platform::sound::ScopedSoundRecorder;
using platform::sound::SoundEvent;
using platform::sound::SoundUse;

class SoundPlayerTest : public ResourceManagerFixture {
protected:
    void SetUp() override {
        ResourceManagerFixture::SetUp();
        std::filesystem::create_directories(Folder() + "my sounds");
        m_player.SetSoundDir((Folder() + "my sounds\\").c_str());
        WriteFile("my sounds/hit.wav", m_wave);
        m_recorder->Clear();
    }
    void TearDown() override {
        // Shuts the player down before the resource fixture's own teardown runs.
        m_player.Shutdown();
        ResourceManagerFixture::TearDown();
    }

    // The calls that reached the sound layer, in order.
    std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        for (const SoundEvent& event : m_recorder->Events(SoundEvent::Type::Call))
            calls.push_back(event.text);
        return calls;
    }
    // Counts the calls that begin with start; rfind from position 0 can match only there.
    size_t CountCalls(const std::string& start) {
        size_t count = 0;
        for (const std::string& call : Calls())
            count += call.rfind(start, 0) == 0;
        return count;
    }
    size_t Plays(SoundUse use) {
        size_t count = 0;
        for (const SoundEvent& event : m_recorder->Events(SoundEvent::Type::Play))
            count += event.use == use;
        return count;
    }
    // The folder SetUp gave the player, with the backslash that its paths are built from.
    std::string SoundDir() const { return Folder() + "my sounds\\"; }

    ScopedSoundRecorder m_recorder;
    // One wave, written under every sound name the tests play, so that each of them loads.
    const std::vector<BYTE> m_wave = sound_test::MakeWave(300);
    SoundPlayer m_player;
};

TEST_F(SoundPlayerTest, MusicLoopsOnStoppedAndClosesOnce) {
    WriteFile("my sounds/back ground.wav", m_wave);
    m_player.OpenMusic("back ground.wav");
    // The device name is the full path in double quotes, so the blank in "back ground.wav" stays
    // inside one word of each command.
    std::string device = "\"" + SoundDir() + "back ground.wav\"";
    ASSERT_TRUE(m_player.IsMusicOpened());
    m_player.PlayMusic();
    EXPECT_TRUE(m_player.IsMusicPlaying());
    EXPECT_TRUE(m_player.IsLooping());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"mciSendString(\"open " + device + "\")",
                                                 "mciSendString(\"play " + device + "\")"}));
    EXPECT_EQ(Plays(SoundUse::Music), 1u) << "a path with blanks plays";

    // The status is asked on the 101st poll; "playing" changes nothing.
    for (int i = 0; i < SoundPlayer::kPollPeriod; ++i)
        m_player.Poll();
    EXPECT_EQ(CountCalls("mciSendString(\"status"), 0u);
    m_player.Poll();
    EXPECT_EQ(Calls().back(), "mciSendString(\"status " + device + " mode\")");
    EXPECT_EQ(Plays(SoundUse::Music), 1u);

    // Once the music has ended, the next status restarts it from the start.
    m_clock->Advance(1000);
    // kPollPeriod + 1 more polls make exactly one more status query, the second in all. It finds
    // the music stopped, so one seek and a second play follow.
    for (int i = 0; i <= SoundPlayer::kPollPeriod; ++i)
        m_player.Poll();
    EXPECT_EQ(CountCalls("mciSendString(\"seek " + device + " to start"), 1u);
    EXPECT_EQ(Plays(SoundUse::Music), 2u);
    EXPECT_TRUE(m_player.IsMusicPlaying());

    // Opening other music closes this one first; closing twice sends once.
    WriteFile("my sounds/other.wav", m_wave);
    m_player.OpenMusic("other.wav");
    EXPECT_EQ(CountCalls("mciSendString(\"close " + device), 1u);
    EXPECT_FALSE(m_player.IsMusicPlaying());
    m_player.CloseMusic();
    m_player.CloseMusic();
    // Two closes in all: one when other.wav was opened and one from the first CloseMusic. The
    // second CloseMusic sends nothing.
    EXPECT_EQ(CountCalls("mciSendString(\"close"), 2u);
    EXPECT_FALSE(m_player.IsMusicOpened());
    for (int i = 0; i < 300; ++i)
        m_player.Poll();
    // Still the two status queries from before: with no music open, 300 polls query nothing.
    EXPECT_EQ(CountCalls("mciSendString(\"status"), 2u) << "no polling without music";
}

TEST_F(SoundPlayerTest, EffectsAreCachedCappedAndMuted) {
    // Once InitBass succeeds, effects go to the mixer, so sndPlaySound is never called below.
    ASSERT_TRUE(m_player.InitBass());
    for (int i = 0; i < 4; ++i)
        m_player.PlayEffect("hit.wav");
    EXPECT_EQ(m_recorder->Events(SoundEvent::Type::Load).size(), 1u) << "loaded once";
    EXPECT_EQ(Manager()->GetSampleCount(), 1u);
    auto plays = m_recorder->Events(SoundEvent::Type::Play);
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[0].volume, SoundPlayer::kDefaultVolume);
    // At most three at a time: the fourth took over the oldest.
    ASSERT_EQ(m_recorder->Events(SoundEvent::Type::Stop).size(), 1u);
    EXPECT_EQ(m_recorder->Events(SoundEvent::Type::Stop)[0].voice, plays[0].voice);
    EXPECT_EQ(CountCalls("sndPlaySound"), 0u);

    // A sample that cannot be had plays nothing at all.
    WriteFile("my sounds/notes.txt", {'x'});
    m_player.PlayEffect("notes.txt");
    // Both a file that is not a wave and a missing file fail to load, and neither falls back to
    // sndPlaySound.
    m_player.PlayEffect("absent.wav");
    EXPECT_EQ(m_recorder->Events(SoundEvent::Type::Play).size(), 4u);
    EXPECT_EQ(CountCalls("sndPlaySound"), 0u);

    m_recorder->Clear();
    m_player.SetMute(TRUE);
    m_player.PlayEffect("hit.wav");
    m_player.PlayEffectFile((SoundDir() + "hit.wav").c_str());
    m_player.PlaySystemSound(1, "sound");
    // Muted, nothing at all reaches the recorder: no load, play or call, not even for the system
    // sound.
    EXPECT_TRUE(m_recorder->Events().empty());
    m_player.SetMute(FALSE);
    m_player.PlayEffectFile((SoundDir() + "hit.wav").c_str());
    EXPECT_EQ(m_recorder->Events(SoundEvent::Type::Play).size(), 1u);
    EXPECT_TRUE(m_recorder->Events(SoundEvent::Type::Load).empty()) << "the same name, cached";
}

TEST_F(SoundPlayerTest, ResourcesFilesAndThePlainSoundFunctions) {
    // Without the mixer effects go to the plain sound functions.
    m_player.PlayEffect("hit.wav");
    m_player.PlaySystemSound(7, "sound");
    std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    // The effect name is joined to the sound folder before it is passed to sndPlaySound.
    EXPECT_NE(calls[0].find("sndPlaySound(\"" + SoundDir() + "hit.wav\""), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("PlaySound("), std::string::npos) << calls[1];

    ASSERT_TRUE(m_player.InitBass());
    // A name without extension, or a ".sound" file that is not there, is the
    // registered sound resource of that title; its bytes are freed after.
    WriteFile("click.wav", m_wave);
    // Registers click.wav under the title "click" with the .sound type. Both names played next
    // resolve to it, and the sample count reaches two after these two plays.
    DWORD id = Manager()->Register("click.wav", "click", ".sound", 0, 1);
    ASSERT_NE(id, 0u);
    m_player.PlayEffectFile("click");
    m_player.PlayEffectFile("missing\\click.sound");
    EXPECT_EQ(Plays(SoundUse::Sample), 2u);
    EXPECT_EQ(Manager()->GetSampleCount(), 2u);
    // A name with no extension and no registered title plays nothing.
    m_player.PlayEffectFile("nothing");
    EXPECT_EQ(Plays(SoundUse::Sample), 2u);

    // The executable's sound resources, cached under their key.
    platform::res::ResourceTable table;
    // System sound 7 is found as a SOUND resource named "#7". The first play loads it and the
    // second is served from the cache under the key checked below. Sound 8 has no resource and
    // plays nothing.
    table.binaries.push_back({"SOUND", "#7", m_wave.data(), m_wave.size()});
    platform::res::InstallResourceTable(&table);
    m_player.PlaySystemSound(7, "sound");
    m_player.PlaySystemSound(7, "sound");
    platform::res::InstallResourceTable(nullptr);
    EXPECT_EQ(Plays(SoundUse::Sample), 4u);
    EXPECT_NE(Manager()->FindSample("系统音效7sound.sound"), 0u);
    m_player.PlaySystemSound(8, "sound");
    EXPECT_EQ(Plays(SoundUse::Sample), 4u);

    // Releasing the manager unloads the mixer's samples.
    Manager()->ReleaseUser();
    EXPECT_EQ(Manager()->GetSampleCount(), 0u);
    EXPECT_FALSE(Manager()->IsBassLoaded());
}

TEST_F(SoundPlayerTest, OverlongFoldersAndPathsAreRefused) {
    // A folder longer than 300 characters is refused and the old one kept. A music name of 300
    // characters is refused before any command is sent, and the refusal is written to the log.
    std::string longFolder = Folder() + std::string(300, 'd') + "\\";
    EXPECT_FALSE(m_player.SetSoundDir(longFolder.c_str()));
    EXPECT_EQ(m_player.GetSoundDir(), SoundDir());
    m_player.OpenMusic((std::string(300, 'm') + ".wav").c_str());
    EXPECT_FALSE(m_player.IsMusicOpened());
    EXPECT_TRUE(Calls().empty());
    EXPECT_NE(Log().find("过长"), std::string::npos);
}

} // namespace
