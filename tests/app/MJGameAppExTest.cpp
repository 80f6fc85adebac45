/*
 * Tests CMJGameAppEx: the identifiers it is built with, its game settings read from and written
 * back to the game ini, silence blocking its sounds, and the members it hands out. Each test
 * points the module path at its own temporary folder, so the ini the app reads and writes lives
 * there. Settings come in through LoadSettings and go out through SaveSettings, and a second app's
 * LoadSettings sees what the first one saved.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/MJGameAppEx.h"
#include "platform/sound/AudioOutput.h"
#include "platform/win.h"
#include "tests/platform/TempFolder.h"

namespace {

// The program lives in a folder of the test's own, so the game ini is
// "<folder>/Qorv.ini".
class MJGameAppExTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetModulePathForTests(folder / "qorv"); }
    // Clearing the override keeps later tests from resolving files under this fixture's folder.
    void TearDown() override { platform::SetModulePathForTests(""); }
    TempFolder folder;
};

TEST_F(MJGameAppExTest, ConstructedWithTheProductsNameAndVersion) {
    CMJGameAppEx app;
    EXPECT_EQ(app.GetShortName(), "Qorv");
    EXPECT_EQ(app.GetPort(), 31103);
    EXPECT_EQ(app.GetClientVersionMajor(), 14);
    EXPECT_EQ(app.GetClientVersionMinor(), 0);
    EXPECT_EQ(CGameApp::GetApp(), &app);
    ASSERT_NE(app.GetGameDataBuffer(), nullptr);
    // The same 6712 bytes are reported by GetGameDataBufferSize in HandsOutItsMembers.
    EXPECT_EQ(CMJGameAppEx::kGameDataSize, 6712u);
}

TEST_F(MJGameAppExTest, SettingsDefaultWithoutAnIni) {
    CMJGameAppEx app;
    // With no ini the defaults are quick catch on, sound on, and zero for the reject flag and the
    // language.
    app.LoadSettings();
    EXPECT_TRUE(app.IsQuickCatch());
    EXPECT_FALSE(app.IsSilent());
    EXPECT_EQ(app.m_nRejectKanPaiAsk, 0);
    EXPECT_EQ(app.m_nLanguage, 0);
}

TEST_F(MJGameAppExTest, HooksAnswerFromTheGameIni) {
    folder.Write("Qorv.ini", "[GAMESET]\r\nQuickCatch=0\r\nSilence=1\r\nLanguage=2\r\n");
    // The recorder is created before the app so that every sound call the app makes is captured.
    platform::sound::ScopedSoundRecorder recorder;
    CMJGameAppEx app;
    app.LoadSettings();
    EXPECT_FALSE(app.IsQuickCatch());
    EXPECT_TRUE(app.IsSilent());
    EXPECT_EQ(app.m_nLanguage, 2);
    app.PlaySoundRes(29012, SND_ASYNC);
    EXPECT_TRUE(recorder->Events().empty()); // silenced: nothing reaches the sound functions

    // Writing the member directly stands in for the Silence key; sound calls then go through and
    // show as Call events.
    app.m_nSilence = 0;
    app.PlaySoundRes(29012, SND_ASYNC);
    EXPECT_FALSE(recorder->Events(platform::sound::SoundEvent::Type::Call).empty());

    // Saved back with "%d" and read again.
    app.m_nQuickCatch = 1;
    // SaveSettings writes QuickCatch=1 and Silence=0 from the members, so the second app reads
    // both changes and keeps Language=2.
    app.SaveSettings();
    CMJGameAppEx again;
    again.LoadSettings();
    EXPECT_TRUE(again.IsQuickCatch());
    EXPECT_FALSE(again.IsSilent());
    EXPECT_EQ(again.m_nLanguage, 2);
}

TEST_F(MJGameAppExTest, HandsOutItsMembers) {
    CMJGameAppEx app;
    ASSERT_NE(app.GetGame(), nullptr);
    ASSERT_NE(app.GetSeatPanel(), nullptr);
    ASSERT_NE(app.GetGameInfo(), nullptr);
    EXPECT_NE(dynamic_cast<CMJGameInfoEx*>(app.GetGameInfo()), nullptr);
    EXPECT_NE(dynamic_cast<CMJSeatPanelEx*>(app.GetSeatPanel()), nullptr);
    EXPECT_NE(dynamic_cast<CMJGameRequest*>(app.GetSession()), nullptr);
    EXPECT_NE(dynamic_cast<CMJGameNotify*>(app.GetNotifyHandler()), nullptr);
    EXPECT_EQ(GetMJGameApp(), &app);
    // The replies' game data lands in the game information's state area.
    EXPECT_EQ(app.GetGameDataBuffer(), app.GetGameInfo()->GetStartRecord());
    EXPECT_EQ(app.GetGameDataBufferSize(), 6712u);
    EXPECT_EQ(app.m_nViewMode, 1);

    app.m_nRejectKanPaiAsk = 1;
    app.m_nLanguage = 3;
    EXPECT_TRUE(app.IsRejectKanPaiAsk());
    EXPECT_EQ(app.GetLanguage(), 3);
    // One call reaches three owners: the seat panel, the game information and the game's seat
    // model all report 3.
    app.SetChairCount(3);
    EXPECT_EQ(app.GetSeatPanel()->m_nChairCount, 3);
    EXPECT_EQ(app.GetGameInfo()->m_nChairCount, 3);
    EXPECT_EQ(app.GetGame()->GetSeatModel().m_nChairCount, 3);
}

} // namespace
