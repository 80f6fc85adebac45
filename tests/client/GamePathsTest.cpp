/*
 * Checks that the path helpers build files and folders under the program folder and the hall
 * folder, that they fall back to relative paths when the platform settings are absent, and that
 * web addresses come from the web root unless the game's ini overrides them. Sound tests check
 * that program resources and the hall's sound files are played through a recording backend. The
 * GamePaths fixture owns a ClientFolders tree, and expected absolute paths are built from its
 * root. GameSounds adds a virtual clock, a sound recorder and an installed resource table that
 * holds one wave under id 310, and removes the table again in TearDown.
 */
#include "client/GamePaths.h"

#include <gtest/gtest.h>

#include "client/GameUtil.h"
#include "platform/sound/AudioOutput.h"
#include "tests/client/ClientFolders.h"
#include "tests/platform/SoundTestFiles.h"

namespace {

using platform::sound::SoundEvent;

class GamePaths : public testing::Test {
protected:
    // Joins name onto the folder root and returns it as a string. Every expectation is an exact
    // string comparison, so the separators that the helpers append after this prefix must match
    // character for character.
    std::string Root(const char* name) const { return m_folders.Root() / name; }
    ClientFolders m_folders;
};

TEST_F(GamePaths, FoldersAndFilesUnderTheProgramAndThePlatform) {
    // The hall has to be installed before any lookup, because the expected paths assume the
    // platform settings point at the hall folder. The next test shows the same helpers without it.
    m_folders.InstallHall();
    EXPECT_EQ(GetPlatformSettingsPath(), Root("system") + "\\gvlt.ini");
    EXPECT_EQ(GetExeDir(), Root("game/"));
    EXPECT_EQ(GetHallExePath(), Root("hall/ZureRoro.exe"));
    EXPECT_EQ(GetPlatformDir(), Root("hall/"));
    EXPECT_EQ(GetPortraitDir(), Root("hall/") + "Share\\Image\\portrait\\");
    // The portrait file name is the id followed by "_0.bmp", so id 12 gives "12_0.bmp" in the
    // portrait folder.
    EXPECT_EQ(GetPortraitFilePath(12), Root("hall/") + "Share\\Image\\portrait\\12_0.bmp");
    EXPECT_EQ(GetGameIniPath("Qorv"), Root("game/") + "Qorv.ini");
    EXPECT_EQ(GetHallIniPath(), Root("hall/") + "ZureRoro.ini");
    EXPECT_EQ(GetUserFilePath(1001), Root("hall/") + "users\\1001.dat");
    EXPECT_EQ(GetAdvertDomainFile(), Root("hall/") + "Share\\advert\\domain.dat");
    // A platform sound lives under the hall's sound folder, in the category given as the first
    // argument, with the file name last.
    EXPECT_EQ(GetPlatformSoundPath("chat", "ding.wav"), Root("hall/") + "share\\sound\\chat\\ding.wav");

    // The temp folder is made when asked for, and asking again is fine.
    EXPECT_FALSE(m_folders.Root().Exists("game/temp"));
    // The first call creates the folder as a side effect, and the second call must return the same
    // path without failing on the existing folder.
    EXPECT_EQ(GetTempDir(), Root("game/") + "temp\\");
    EXPECT_TRUE(m_folders.Root().Exists("game/temp"));
    EXPECT_EQ(GetTempDir(), Root("game/") + "temp\\");
}

TEST_F(GamePaths, WithoutThePlatformSettingsPathsBecomeRelative) {
    // Without InstallHall there are no platform settings: the hall executable and the platform
    // folder come back empty, and files under the hall become bare relative names.
    EXPECT_EQ(GetHallExePath(), "");
    EXPECT_EQ(GetPlatformDir(), "");
    EXPECT_EQ(GetHallIniPath(), "ZureRoro.ini");
    EXPECT_EQ(GetUserFilePath(7), "users\\7.dat");
    EXPECT_EQ(GetPortraitDir(), "Share\\Image\\portrait\\");
}

TEST_F(GamePaths, UrlsFromTheWebRootAndTheGameIni) {
    // The rules page and the skin page both use PLATFORM_WEB_ROOT followed by a fixed path that
    // contains the game name.
    EXPECT_EQ(GetRulesUrl("Qorv"), std::string(PLATFORM_WEB_ROOT) + "rules/Qorv.html");
    EXPECT_EQ(GetSkinPageUrl("Qorv"), std::string(PLATFORM_WEB_ROOT) + "skin/Qorv/");
    EXPECT_EQ(GetSkinIniPath("Qorv"), "");
    EXPECT_EQ(GetAdvertUrl("Qorv", "http://ad.example", 7), "http://ad.example/advert/window/7/zq.htm");
    EXPECT_EQ(GetCofferUrl("Qorv"), DEFAULT_COFFER_URL);
    // The default coffer address must end with its fixed 30-character path. The found position
    // equals the length minus 30 only when that path is the suffix.
    EXPECT_EQ(std::string(DEFAULT_COFFER_URL).find("/zureroro/hall/888/coffer.aspx"),
              std::string(DEFAULT_COFFER_URL).size() - 30);

    // The ini uses CRLF lines and pads the values with blanks. The expectations below show that
    // the readers trim both sides before using a value.
    m_folders.Root().Write("game/Qorv.ini",
                           "[SKIN]\r\nPath=skins\\green\\skin.ini\r\n"
                           "[ADVERT]\r\nWWW3=  http://ads.example/w  \r\nCofferUrl= http://box.example/c \r\n");
    EXPECT_EQ(GetSkinIniPath("Qorv"), "skins\\green\\skin.ini");
    // A non-empty WWW3 key under ADVERT replaces the built address completely, and the base
    // argument is ignored.
    EXPECT_EQ(GetAdvertUrl("Qorv", "http://ad.example", 7), "http://ads.example/w");
    EXPECT_EQ(GetCofferUrl("Qorv"), "http://box.example/c");

    // Keys of blanks only count as empty.
    m_folders.Root().Write("game/Qorv.ini", "[ADVERT]\r\nWWW3=   \r\nCofferUrl=  \r\n");
    // A key made only of blanks falls back to the built address, exactly like a missing key.
    EXPECT_EQ(GetAdvertUrl("Qorv", "http://ad.example", 7), "http://ad.example/advert/window/7/zq.htm");
    EXPECT_EQ(GetCofferUrl("Qorv"), DEFAULT_COFFER_URL);
}

// The program's "sound" resources and the platform's sound files, played
// through the recording backend.
class GameSounds : public GamePaths {
protected:
    void SetUp() override {
        m_click = sound_test::MakeWave(200);
        // The table entry holds a pointer into m_click rather than a copy. The wave buffer must
        // therefore stay alive for as long as the table is installed.
        m_table.binaries.push_back({"SOUND", "#310", m_click.data(), m_click.size()});
        platform::res::InstallResourceTable(&m_table);
    }
    // The table is uninstalled before the members are destroyed, so no sound lookup can reach
    // m_table or m_click after they are gone.
    void TearDown() override { platform::res::InstallResourceTable(nullptr); }
    std::vector<SoundEvent> Events(SoundEvent::Type type) { return m_recorder->Events(type); }

    platform::ScopedVirtualClock m_clock;
    platform::sound::ScopedSoundRecorder m_recorder;
    sound_test::Bytes m_click;
    platform::res::ResourceTable m_table;
};

TEST_F(GameSounds, ResourceSoundsPlayFromMemoryWithoutCuttingAnother) {
    PlaySoundResource(310);
    auto calls = Events(SoundEvent::Type::Call);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].text.find(", 0x17)"), std::string::npos) << calls[0].text; // ASYNC|NODEFAULT|MEMORY|NOSTOP
    ASSERT_EQ(Events(SoundEvent::Type::Load).size(), 1u);
    // The loaded byte count equals the whole generated wave, which shows that the resource's bytes
    // are played directly from memory.
    EXPECT_EQ(Events(SoundEvent::Type::Load)[0].bytes, m_click.size());
    ASSERT_EQ(Events(SoundEvent::Type::Play).size(), 1u);

    // While it plays, the same call is dropped; the caller's flags may cut it.
    PlaySoundResource(310);
    // The repeated default call is dropped while the first sound is still playing, so the play
    // count stays at one.
    EXPECT_EQ(Events(SoundEvent::Type::Play).size(), 1u);
    // With only SND_ASYNC the recorded flags differ from the default ones, and this call starts a
    // second play.
    PlaySoundResourceEx(310, SND_ASYNC);
    calls = Events(SoundEvent::Type::Call);
    EXPECT_NE(calls.back().text.find(", 0x7)"), std::string::npos) << calls.back().text;
    EXPECT_EQ(Events(SoundEvent::Type::Play).size(), 2u);

    // An id the program has not: nothing is called.
    m_recorder->Clear();
    PlaySoundResource(311);
    EXPECT_TRUE(m_recorder->Events().empty());
}

TEST_F(GameSounds, PlatformSoundsPlayFromTheHallsShareFolder) {
    m_folders.InstallHall();
    const sound_test::Bytes wave = sound_test::MakeWave(100);
    // The file is written where GetPlatformSoundPath points. The 100 ms wave length lets the
    // recorded play be matched to this exact file.
    m_folders.Root().Write("hall/share/sound/chat/ding.wav", std::string(wave.begin(), wave.end()));
    PlayPlatformSound("chat", "ding.wav", SND_ASYNC);
    const auto plays = Events(SoundEvent::Type::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].text, GetPlatformSoundPath("chat", "ding.wav"));
    EXPECT_EQ(plays[0].lengthMs, 100u);
}

} // namespace
