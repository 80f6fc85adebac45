/*
 * Drives the MCI string interface with the commands the music player uses: open, play, status
 * mode, seek to start and close. A virtual clock decides when a track has ended, and a sound
 * recorder logs each Play and Stop. SetUp writes two MP3s whose names differ only by a trailing "
 * 2", plus a text file that is not a sound. Every command goes through Send, which fills the reply
 * buffer with 'x' first, so an empty reply shows that the call wrote the terminator itself. The
 * last test calls the command parser directly with a list of open device names.
 */
#include "platform/sound/Mci.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/ShortPath.h"
#include "platform/base/Time.h"
#include "platform/sound/AudioOutput.h"
#include "platform/sound/MciCommand.h"
#include "tests/platform/SoundTestFiles.h"
#include "tests/platform/TempFolder.h"

using platform::sound::ScopedSoundRecorder;
using platform::sound::SoundEvent;
using platform::sound::SoundUse;
using namespace sound_test;

namespace {

// 38 × 1152 × 1000 = 43,776,000, and dividing by 44100 gives 992.65. Integer division truncates
// this, so a track counts as ended at 992 ms.
constexpr uint32_t kMusicMs = 38 * 1152 * 1000 / 44100;  // 992

// The engine's music player: a sound folder, a path shortened in place,
// commands built by appending the path, replies into 260 bytes.
class SoundMci : public testing::Test {
protected:
    // The second MP3's name is the first one's plus " 2", for TheLongestOpenNameWins. notes.txt
    // gives the open-a-non-sound error case.
    void SetUp() override {
        const Bytes mp3 = MakeMp3(38);
        m_folder.Write("my music/default.mp3", std::string(mp3.begin(), mp3.end()));
        m_folder.Write("my music/default.mp3 2", std::string(mp3.begin(), mp3.end()));
        m_folder.Write("my music/notes.txt", "no sound here");
    }
    // The path is shortened in place, with the same buffer as input and output.
    // ShortPathsKeepTheirBlanks shows that the result keeps its blanks, so commands carry names
    // with spaces in them.
    std::string MusicPath(const char* name = "default.mp3") {
        char path[MAX_PATH] = {};
        std::snprintf(path, sizeof path, "%s", (m_folder / "my music/" + name).c_str());
        GetShortPathNameA(path, path, MAX_PATH);
        return path;
    }
    // The 'x' fill lets Reply tell a reply the call cleared from one left untouched.
    MCIERROR Send(const std::string& command) {
        std::memset(m_reply, 'x', sizeof m_reply);
        return mciSendStringA(command.c_str(), m_reply, sizeof m_reply, nullptr);
    }
    std::string Reply() const { return m_reply; }
    std::string Mode(const std::string& path) {
        // The EXPECT makes a failed status show up in the calling test, and not only as a wrong
        // mode.
        EXPECT_EQ(Send("status " + path + " mode"), 0u);
        return Reply();
    }

    platform::ScopedVirtualClock m_clock;
    ScopedSoundRecorder m_recorder;
    TempFolder m_folder;
    char m_reply[MAX_PATH] = {};
};

// A successful in-place call returns the length without the terminator. A buffer too small returns
// the size needed including the terminator and leaves the buffer as it was. A missing file gives 0
// and ERROR_FILE_NOT_FOUND.
TEST_F(SoundMci, ShortPathsKeepTheirBlanks) {
    const std::string path = m_folder / "my music/default.mp3";
    char buffer[MAX_PATH] = {};
    std::strcpy(buffer, path.c_str());
    EXPECT_EQ(GetShortPathNameA(buffer, buffer, MAX_PATH), path.size());
    EXPECT_EQ(std::string(buffer), path);
    char small[4] = "abc";
    EXPECT_EQ(GetShortPathNameA(path.c_str(), small, sizeof small), path.size() + 1);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(GetShortPathNameA((m_folder / "none.mp3").c_str(), buffer, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(SoundMci, MusicLoopsWhenThePlayerFindsItStopped) {
    const std::string path = MusicPath();
    ASSERT_NE(path.find(' '), std::string::npos);
    ASSERT_EQ(Send("open " + path), 0u);
    // The reply to open is "1" for the first device open. The second device in
    // TheLongestOpenNameWins gets "2".
    EXPECT_EQ(Reply(), "1");
    EXPECT_EQ(Mode(path), "stopped");
    ASSERT_EQ(Send("play " + path), 0u);
    EXPECT_EQ(Reply(), "");
    EXPECT_EQ(Mode(path), "playing");
    // The track plays until exactly kMusicMs: still playing at 991 ms and stopped at 992.
    m_clock->Advance(kMusicMs - 1);
    EXPECT_EQ(Mode(path), "playing");
    m_clock->Advance(1);
    EXPECT_EQ(Mode(path), "stopped");
    // Played to its end, "play" alone does not start it again...
    ASSERT_EQ(Send("play " + path), 0u);
    EXPECT_EQ(Mode(path), "stopped");
    // ...the player seeks back to the start first.
    ASSERT_EQ(Send("seek " + path + " to start"), 0u);
    ASSERT_EQ(Send("play " + path), 0u);
    EXPECT_EQ(Mode(path), "playing");

    const auto plays = m_recorder->Events(SoundEvent::Type::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].use, SoundUse::Music);
    EXPECT_EQ(plays[0].text, path);
    EXPECT_EQ(plays[0].lengthMs, kMusicMs);
    // The second Play is recorded after the clock has advanced 991 + 1 ms, so the two Play times
    // differ by exactly kMusicMs.
    EXPECT_EQ(plays[1].timeMs - plays[0].timeMs, kMusicMs);

    ASSERT_EQ(Send("close " + path), 0u);
    // Once close has run, exactly one Stop is on record and the name is no longer a device.
    EXPECT_EQ(m_recorder->Events(SoundEvent::Type::Stop).size(), 1u);
    EXPECT_EQ(Send("status " + path + " mode"), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_NAME));
}

TEST_F(SoundMci, SeekToStartStopsPlayingMusic) {
    const std::string path = MusicPath();
    ASSERT_EQ(Send("open " + path), 0u);
    ASSERT_EQ(Send("play " + path), 0u);
    m_clock->Advance(100);
    ASSERT_EQ(Send("seek " + path + " to start"), 0u);
    EXPECT_EQ(Mode(path), "stopped");
    ASSERT_EQ(Send("play " + path), 0u);
    // The length counts from the new play, not the first one. With 100 ms already used, playing
    // continues a full 991 ms after the replay.
    m_clock->Advance(kMusicMs - 1);
    EXPECT_EQ(Mode(path), "playing");
}

// Verbs, device names and keywords all match without regard to case. Quotes around the name are
// removed, and runs of blanks are allowed around every word.
TEST_F(SoundMci, QuotedAndDifferentlyCasedNamesReachTheDevice) {
    const std::string path = MusicPath();
    ASSERT_EQ(Send("OPEN \"" + path + "\""), 0u);
    ASSERT_EQ(Send("Play " + path), 0u);
    std::string upper = path;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Mode("\"" + upper + "\""), "playing");
    EXPECT_EQ(Send("  status   " + upper + "   MODE  "), 0u);
    EXPECT_EQ(Reply(), "playing");
}

// "play <longer>" must reach the longer device, not the shorter one followed by a word "2".
// Closing the shorter device leaves the longer one playing.
TEST_F(SoundMci, TheLongestOpenNameWins) {
    // One device's name is the other's followed by a blank and more.
    const std::string shorter = MusicPath("default.mp3");
    const std::string longer = MusicPath("default.mp3 2");
    ASSERT_EQ(Send("open " + shorter), 0u);
    ASSERT_EQ(Send("open " + longer), 0u);
    EXPECT_EQ(Reply(), "2");
    ASSERT_EQ(Send("play " + longer), 0u);
    EXPECT_EQ(Mode(longer), "playing");
    EXPECT_EQ(Mode(shorter), "stopped");
    EXPECT_EQ(Send("close " + shorter), 0u);
    EXPECT_EQ(Mode(longer), "playing");
}

TEST_F(SoundMci, ErrorsOfBadCommands) {
    const std::string path = MusicPath();
    ASSERT_EQ(Send("open " + path), 0u);
    struct Case {
        std::string command;
        MCIERROR error;
    };
    // Each failing command also leaves an empty reply. The play at the end of this list is the
    // only play of an open device here, and it is refused.
    const Case cases[] = {
        {"", MCIERR_MISSING_COMMAND_STRING},
        {"   ", MCIERR_MISSING_COMMAND_STRING},
        {"play", MCIERR_MISSING_DEVICE_NAME},
        {"play \"\"", MCIERR_MISSING_DEVICE_NAME},
        {"pause " + path, MCIERR_UNRECOGNIZED_COMMAND},
        {"play other.mp3", MCIERR_INVALID_DEVICE_NAME},
        {"status " + path + " length", MCIERR_UNRECOGNIZED_KEYWORD},
        {"seek " + path + " to end", MCIERR_UNRECOGNIZED_KEYWORD},
        {"play " + path + " from 0", MCIERR_UNRECOGNIZED_KEYWORD},
        {"play \"" + path, MCIERR_NO_CLOSING_QUOTE},
        {"open " + path, MCIERR_DEVICE_OPEN},
        {"open " + MusicPath("missing.mp3"), MCIERR_FILE_NOT_FOUND},
        {"open " + MusicPath("notes.txt"), MCIERR_INVALID_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Send(c.command), c.error);
        EXPECT_EQ(Reply(), "");
    }
    // No command in the list started a sound.
    EXPECT_TRUE(m_recorder->Events(SoundEvent::Type::Play).empty());
}

TEST_F(SoundMci, RepliesThatDoNotFitAreEmpty) {
    const std::string path = MusicPath();
    ASSERT_EQ(Send("open " + path), 0u);
    ASSERT_EQ(Send("play " + path), 0u);
    // Seven bytes hold "xxxxxx" and its terminator, but "playing" needs eight. The overflow clears
    // the buffer rather than cutting the text.
    char small[7] = "xxxxxx";  // "playing" needs 8
    EXPECT_EQ(mciSendStringA(("status " + path + " mode").c_str(), small, sizeof small, nullptr),
              static_cast<MCIERROR>(MCIERR_PARAM_OVERFLOW));
    EXPECT_STREQ(small, "");
    // A null reply buffer of size 0 still lets the command succeed. The reply is simply dropped.
    EXPECT_EQ(mciSendStringA(("status " + path + " mode").c_str(), nullptr, 0, nullptr), 0u);
    EXPECT_EQ(mciSendStringA(nullptr, nullptr, 0, nullptr), static_cast<MCIERROR>(MCIERR_MISSING_COMMAND_STRING));
}

TEST_F(SoundMci, DevicesEndWithTheirBackend) {
    const std::string path = MusicPath();
    ASSERT_EQ(Send("open " + path), 0u);
    ASSERT_EQ(Send("play " + path), 0u);
    // A new recorder replaces the sound backend. Devices opened under the old one are gone, so
    // status fails and the same name can be opened again.
    ScopedSoundRecorder another;
    EXPECT_EQ(Send("status " + path + " mode"), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_NAME));
    EXPECT_EQ(Send("open " + path), 0u);
}

TEST(SoundMciCommand, ReadsVerbDeviceAndWords) {
    const std::vector<std::string> open = {"C:\\My Games\\a.mp3", "C:\\My Games\\a.mp3 b"};
    struct Case {
        const char* text;
        const char* verb;
        const char* device;
        const char* rest;
    };
    // A device is the longest open name that matches, in any case, and ends at a blank or at the
    // text's end. Other names stop at the first blank, so "a.mp3x" leaves "C:\My" as the device.
    // An open command's device is its whole remainder. The rest is lowercased, with its blanks
    // collapsed and trimmed.
    const Case cases[] = {
        {"open C:\\My Games\\new one.mp3", "open", "C:\\My Games\\new one.mp3", ""},
        {"status c:\\my games\\A.MP3 Mode", "status", "c:\\my games\\A.MP3", "mode"},
        {"status C:\\My Games\\a.mp3 b mode", "status", "C:\\My Games\\a.mp3 b", "mode"},
        {"seek C:\\My Games\\a.mp3   To   Start ", "seek", "C:\\My Games\\a.mp3", "to start"},
        {"play \"C:\\My Games\\a.mp3\"", "play", "C:\\My Games\\a.mp3", ""},
        {"play C:\\Other\\x.mp3 now", "play", "C:\\Other\\x.mp3", "now"},
        {"play C:\\My Games\\a.mp3x", "play", "C:\\My", "games\\a.mp3x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::sound::MciCommand command;
        ASSERT_EQ(platform::sound::ParseMciCommand(c.text, open, &command), 0u);
        EXPECT_EQ(command.verb, c.verb);
        EXPECT_EQ(command.device, c.device);
        EXPECT_EQ(command.rest, c.rest);
    }
}

} // namespace
