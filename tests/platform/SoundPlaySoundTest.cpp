/*
 * Tests the PlaySound and sndPlaySound layer under a virtual clock, with a recorder logging each
 * Call, Load, Play and Stop. Only one effect plays at a time. Without SND_NOSTOP a new effect
 * stops the current one; with it, the new effect is refused while another still plays. A null name
 * or SND_PURGE ends the current effect. A synchronous call returns once the clock has passed the
 * sound's length. Sounds that cannot be found change nothing. SoundResources adds an installed
 * resource table for playing by id and from locked memory. The last test runs on the real clock
 * across two threads.
 */
#include "platform/sound/PlaySound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/base/Time.h"
#include "platform/res/Resources.h"
#include "platform/sound/AudioOutput.h"
#include "tests/platform/SoundTestFiles.h"
#include "tests/platform/TempFolder.h"

using platform::sound::ScopedSoundRecorder;
using platform::sound::SoundEvent;
using namespace sound_test;

namespace {

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class SoundPlaySound : public testing::Test {
protected:
    // Effects of 300 ms and 500 ms, and a file that is no sound.
    void SetUp() override {
        // The durations of 300 ms and 500 ms are what the tests compare the clock against.
        m_folder.Write("short.wav", AsText(MakeWave(300)));
        m_folder.Write("long.wav", AsText(MakeWave(500)));
        m_folder.Write("notes.txt", "no sound here");
    }
    std::string Path(const char* name) const { return m_folder / name; }
    std::vector<SoundEvent> Events(SoundEvent::Type type) { return m_recorder->Events(type); }

    platform::ScopedVirtualClock m_clock;
    ScopedSoundRecorder m_recorder;
    TempFolder m_folder;
};

// The Call event records the flags in hex. 0x20001 is SND_FILENAME (0x20000) | SND_ASYNC (0x1).
TEST_F(SoundPlaySound, AsyncReturnsAtOnceAndPlaysForTheSoundsLength) {
    const uint64_t start = m_clock->MonotonicMs();
    ASSERT_TRUE(sndPlaySound(Path("short.wav").c_str(), SND_ASYNC | SND_FILENAME));
    EXPECT_EQ(m_clock->MonotonicMs(), start);
    const auto plays = Events(SoundEvent::Type::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].text, Path("short.wav"));
    EXPECT_EQ(plays[0].lengthMs, 300u);
    EXPECT_EQ(plays[0].timeMs, start);
    const auto calls = Events(SoundEvent::Type::Call);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "sndPlaySound(\"" + Path("short.wav") + "\", 0x20001)");
}

TEST_F(SoundPlaySound, NoStopDropsANewSoundOnlyWhileOnePlays) {
    ASSERT_TRUE(PlaySound(Path("short.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    // At 299 of 300 ms the first effect still plays, so SND_NOSTOP refuses the new one and stops
    // nothing.
    m_clock->Advance(299);
    EXPECT_FALSE(PlaySound(Path("long.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NOSTOP));
    EXPECT_EQ(Events(SoundEvent::Type::Play).size(), 1u);
    EXPECT_TRUE(Events(SoundEvent::Type::Stop).empty());

    m_clock->Advance(1);  // the first has ended
    EXPECT_TRUE(PlaySound(Path("long.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NOSTOP));
    const auto plays = Events(SoundEvent::Type::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].text, Path("long.wav"));
}

TEST_F(SoundPlaySound, WithoutNoStopANewSoundEndsTheOnePlaying) {
    ASSERT_TRUE(PlaySound(Path("long.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    m_clock->Advance(100);
    ASSERT_TRUE(PlaySound(Path("short.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    // Starting short.wav without SND_NOSTOP records exactly one Stop, and that Stop is for
    // long.wav.
    const auto stops = Events(SoundEvent::Type::Stop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].text, Path("long.wav"));
    EXPECT_EQ(Events(SoundEvent::Type::Play).back().text, Path("short.wav"));
}

TEST_F(SoundPlaySound, NullNameAndPurgeEndTheEffect) {
    for (const bool purge : {false, true}) {
        SCOPED_TRACE(purge);
        // 1000 ms is longer than both effects, 500 and 300 ms. Clearing the recorder then makes
        // each round's counts start from zero.
        m_clock->Advance(1000);  // what the last round started has ended
        m_recorder->Clear();
        ASSERT_TRUE(PlaySound(Path("long.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME));
        EXPECT_TRUE(purge ? PlaySound(Path("long.wav").c_str(), nullptr, SND_PURGE) : sndPlaySound(nullptr, 0));
        EXPECT_EQ(Events(SoundEvent::Type::Stop).size(), 1u);
        // Nothing plays now, so NOSTOP lets the next one through.
        EXPECT_TRUE(PlaySound(Path("short.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NOSTOP));
    }
}

TEST_F(SoundPlaySound, SyncReturnsWhenTheSoundHasEnded) {
    const uint64_t start = m_clock->MonotonicMs();
    // Without SND_FILENAME, sndPlaySound still takes the text as a file path. The call returns
    // only after the clock has moved at least 300 ms, and less than 400.
    ASSERT_TRUE(sndPlaySound(Path("short.wav").c_str(), SND_SYNC));
    EXPECT_GE(m_clock->MonotonicMs(), start + 300);
    EXPECT_LT(m_clock->MonotonicMs(), start + 400);
    // It has ended: NOSTOP does not drop the next one.
    EXPECT_TRUE(sndPlaySound(Path("short.wav").c_str(), SND_ASYNC | SND_NOSTOP));
}

TEST_F(SoundPlaySound, SoundsThatCannotBeFoundPlayNothingAndLeaveTheEffectAlone) {
    // Each failing call below returns FALSE, and long.wav keeps playing: no Stop and still one
    // Play.
    ASSERT_TRUE(PlaySound(Path("long.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    // Without SND_NODEFAULT too: there is no default sound to play instead.
    EXPECT_FALSE(PlaySound(Path("missing.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    EXPECT_FALSE(PlaySound(Path("notes.txt").c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT));
    EXPECT_FALSE(PlaySound(MAKEINTRESOURCE(1), nullptr, SND_ASYNC | SND_RESOURCE));
    EXPECT_FALSE(sndPlaySound("no RIFF header here", SND_ASYNC | SND_MEMORY));
    EXPECT_FALSE(PlaySound("", nullptr, SND_ASYNC | SND_FILENAME));
    EXPECT_TRUE(Events(SoundEvent::Type::Stop).empty());
    EXPECT_EQ(Events(SoundEvent::Type::Play).size(), 1u);
}

// The program's "sound" resources, as the framework and the table play them:
// by id with SND_RESOURCE, or found and locked first and played from memory.
class SoundResources : public SoundPlaySound {
protected:
    // The table's entry points into m_click's storage, so m_click must live while the table is
    // installed. TearDown removes the table. ARiffSizeBeyondTheResourceIsCutToIt edits m_click in
    // place without resizing it, so the table sees the change.
    void SetUp() override {
        SoundPlaySound::SetUp();
        m_click = MakeWave(200);
        m_table.binaries.push_back({"SOUND", "#29010", m_click.data(), m_click.size()});
        platform::res::InstallResourceTable(&m_table);
    }
    void TearDown() override { platform::res::InstallResourceTable(nullptr); }

    Bytes m_click;
    platform::res::ResourceTable m_table;
};

TEST_F(SoundResources, ByIdWithSndResource) {
    ASSERT_TRUE(PlaySound(MAKEINTRESOURCE(29010), nullptr, SND_RESOURCE | SND_NOSTOP | SND_ASYNC));
    const auto loads = Events(SoundEvent::Type::Load);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].text, "#29010");
    EXPECT_EQ(loads[0].bytes, m_click.size());
    EXPECT_EQ(loads[0].lengthMs, 200u);
    // 0x40015 is SND_RESOURCE (0x40004) | SND_NOSTOP (0x10) | SND_ASYNC (0x1).
    EXPECT_EQ(Events(SoundEvent::Type::Call)[0].text, "PlaySound(#29010, 0x40015)");
}

TEST_F(SoundResources, FromLockedMemory) {
    // The lowercase "sound" finds the entry stored under "SOUND".
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(29010), "sound");
    ASSERT_NE(found, nullptr);
    const auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_TRUE(sndPlaySound(data, SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_NOSTOP));
    const auto loads = Events(SoundEvent::Type::Load);
    ASSERT_EQ(loads.size(), 1u);
    // A memory play loads as many bytes as the RIFF header claims, which is the full resource
    // here.
    EXPECT_EQ(loads[0].text, "<memory>");
    EXPECT_EQ(loads[0].bytes, m_click.size());
    EXPECT_EQ(Events(SoundEvent::Type::Play).size(), 1u);
}

TEST_F(SoundResources, ARiffSizeBeyondTheResourceIsCutToIt) {
    // The pointer lies inside the installed resource, so the load is cut to the resource's size
    // instead of the header's claim. The length stays at 200 ms.
    m_click[4] = m_click[5] = m_click[6] = 0xFF;  // the RIFF size claims 16 MB more
    ASSERT_TRUE(sndPlaySound(reinterpret_cast<const char*>(m_click.data()), SND_ASYNC | SND_MEMORY));
    const auto loads = Events(SoundEvent::Type::Load);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].bytes, m_click.size());
    EXPECT_EQ(loads[0].lengthMs, 200u);
}

} // namespace

// On the real clock: a synchronous effect on one thread ends as soon as
// another thread starts an effect, not when its own length has passed.
TEST(SoundPlaySoundThreads, ANewEffectEndsAWaitingSynchronousOne) {
    // There is no ScopedVirtualClock here, so the 60-second sound would really take a minute to
    // end on its own.
    ScopedSoundRecorder recorder;
    TempFolder folder;
    const Bytes longWave = MakeWave(60000);
    folder.Write("long.wav", std::string(longWave.begin(), longWave.end()));
    const Bytes tick = MakeWave(50);
    folder.Write("tick.wav", std::string(tick.begin(), tick.end()));

    std::atomic<bool> returned{false};
    std::thread player([&] {
        EXPECT_TRUE(PlaySound((folder / "long.wav").c_str(), nullptr, SND_SYNC | SND_FILENAME));
        returned = true;
    });
    // Wait (generously) until the long one plays, then cut it off.
    for (int i = 0; i < 2000 && recorder->Events(SoundEvent::Type::Play).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // With one Play recorded and returned still false, the thread is inside its synchronous wait.
    ASSERT_EQ(recorder->Events(SoundEvent::Type::Play).size(), 1u);
    EXPECT_FALSE(returned);
    EXPECT_TRUE(PlaySound((folder / "tick.wav").c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    player.join();  // well before the minute of the long one
    EXPECT_TRUE(returned);
    // The single Stop is the long effect's, ended by tick.wav.
    EXPECT_EQ(recorder->Events(SoundEvent::Type::Stop).size(), 1u);
}
