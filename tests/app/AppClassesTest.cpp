// The product's application: its construction and members, the player's
// settings in the game ini, the hooks answered from them, the settings
// dialog, the recovery from a failed game request and the player details.

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameSettingsDlg.h"
#include "app/MJGameTableView2.h"
#include "app/PlayerInfoDlg.h"
#include "client/GameCommThread.h"
#include "client/GameTableView.h"
#include "platform/res/Resources.h"
#include "platform/sound/AudioOutput.h"
#include "tests/app/ShellFixture.h"
#include "tests/client/SessionServer.h"
#include "tests/table/ResyncSession.h"

namespace {

using shelltest::ShellTest;

class AppClassesTest : public ShellTest {
protected:
    std::string IniText() {
        std::ifstream file(folder / "Qorv.ini", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(AppClassesTest, ConstructedWithTheProductsNameVersionAndMembers) {
    EXPECT_EQ(app.GetShortName(), "Qorv");
    EXPECT_EQ(app.GetPort(), 31103);
    EXPECT_EQ(app.GetClientVersionMajor(), 14);
    EXPECT_EQ(app.GetClientVersionMinor(), 0);
    EXPECT_EQ(CGameApp::GetApp(), &app);
    EXPECT_EQ(GetMJGameApp(), &app);
    EXPECT_EQ(app.m_nViewMode, 1);
    EXPECT_NE(dynamic_cast<CMJGameInfoEx*>(app.GetGameInfo()), nullptr);
    EXPECT_NE(dynamic_cast<CMJSeatPanelEx*>(app.GetSeatPanel()), nullptr);
    EXPECT_NE(dynamic_cast<CMJGameRequestEx*>(app.CMJGameAppEx::GetSession()), nullptr);
    EXPECT_NE(dynamic_cast<CMJGameNotifyEx*>(app.GetNotifyHandler()), nullptr);
    EXPECT_NE(dynamic_cast<CSkinManagerEx*>(app.GetSkinManager()), nullptr);
    EXPECT_NE(app.GetGame(), nullptr);
    EXPECT_EQ(app.GetPlayerInfoDlg(), nullptr);
    // Four chairs written into all three geometries.
    app.SetChairCount(4);
    EXPECT_EQ(app.GetSeatPanel()->m_nChairCount, 4);
    EXPECT_EQ(app.GetGameInfo()->m_nChairCount, 4);
    EXPECT_EQ(app.GetGame()->GetSeatModel().m_nChairCount, 4);
}

// The replies' game data lands in the game information's 6712-byte state
// area, and the session copies no reply that is longer.
TEST_F(AppClassesTest, TheGameDataBufferIsTheStateAreaAndTellsItsSize) {
    EXPECT_EQ(app.GetGameDataBuffer(), app.GetGameInfo()->GetStartRecord());
    EXPECT_EQ(app.GetGameDataBufferSize(), 6712u);
    CGameSession* session = app.CMJGameAppEx::GetSession();
    const std::vector<BYTE> fits(6712, 0x5A);
    ASSERT_TRUE(session->CopyToGameDataBuffer(fits.data(), fits.size()));
    EXPECT_EQ(app.GetGameDataBuffer()[6711], 0x5A);

    const std::vector<BYTE> tooLong(6713, 0x33);
    EXPECT_FALSE(session->CopyToGameDataBuffer(tooLong.data(), tooLong.size()));
    EXPECT_EQ(app.GetGameDataBuffer()[0], 0x5A); // untouched
}

TEST_F(AppClassesTest, SettingsComeFromTheGameIniAndGoBackAtExitAsNumbers) {
    struct Case {
        const char* ini; // null: no ini at all
        int quickCatch, silence, reject, language;
    };
    const Case cases[] = {
        {nullptr, 1, 0, 0, 0},
        {"[OTHER]\r\nQuickCatch=0\r\n", 1, 0, 0, 0},
        {"[GAMESET]\r\nQuickCatch=0\r\nSilence=1\r\nRejectKanPaiAsk=1\r\nLanguage=1\r\n", 0, 1, 1, 1},
        {"[GAMESET]\r\nLanguage=2\r\n", 1, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no ini");
        std::filesystem::remove(folder / "Qorv.ini");
        if (c.ini)
            folder.Write("Qorv.ini", c.ini);
        app.LoadSettings();
        EXPECT_EQ(app.m_nQuickCatch, c.quickCatch);
        EXPECT_EQ(app.m_nSilence, c.silence);
        EXPECT_EQ(app.m_nRejectKanPaiAsk, c.reject);
        EXPECT_EQ(app.m_nLanguage, c.language);
        EXPECT_EQ(app.IsQuickCatch(), c.quickCatch != 0);
        EXPECT_EQ(app.IsSilent(), c.silence);
        EXPECT_EQ(app.IsRejectKanPaiAsk(), c.reject);
        EXPECT_EQ(app.GetLanguage(), c.language);
    }

    // Exit writes the four keys, each a "%d" number.
    std::filesystem::remove(folder / "Qorv.ini");
    app.LoadSettings();
    app.m_nLanguage = 12;
    app.SaveSettings();
    const std::string text = IniText();
    for (const char* line : {"QuickCatch=1", "Silence=0", "RejectKanPaiAsk=0", "Language=12"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
    EXPECT_LT(text.find("QuickCatch"), text.find("Silence"));
    EXPECT_LT(text.find("RejectKanPaiAsk"), text.find("Language"));
}

TEST_F(AppClassesTest, SilencePlaysNoSoundResourceAtAll) {
    platform::sound::ScopedSoundRecorder recorder;
    app.m_nSilence = 1;
    for (UINT id : {29010u, 29012u, 29015u, 1u})
        app.PlaySoundRes(id, SND_ASYNC);
    EXPECT_TRUE(recorder->Events().empty());

    app.m_nSilence = 0;
    app.PlaySoundRes(29015, SND_ASYNC);
    EXPECT_FALSE(recorder->Events(platform::sound::SoundEvent::Type::Call).empty());
}

TEST_F(AppClassesTest, PlayingIsTheGameObjectsFlagOnlineAndTheTableClockOffline) {
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    TableViewPaneSeams(CGameApp::PaneSeams());
    auto* table = dynamic_cast<CMJGameTableView2*>(frame->GetTablePaneWnd());
    ASSERT_NE(table, nullptr);
    app.SetViewMode(2);

    app.m_bOffline = FALSE;
    app.GetGame()->SetPlayingFlag(1);
    EXPECT_TRUE(app.IsPlaying());
    app.GetGame()->SetPlayingFlag(0);
    table->StartClockTimer();
    EXPECT_FALSE(app.IsPlaying()); // the clock does not count online

    app.m_bOffline = TRUE;
    EXPECT_TRUE(app.IsPlaying());
    table->StopClockTimer();
    EXPECT_FALSE(app.IsPlaying());
}

// The settings dialog runs on the real template; the test ticks its boxes
// and presses OK as the player would.
TEST_F(AppClassesTest, OnlyALanguageChangeGivesTheSeatsNewVoices) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, UINT>> checks; // control, state
        UINT button;
        int silence, language;
        bool newVoices;
    };
    const Case cases[] = {
        {"silence only", {{CGameSettingsDlg::kSilenceId, BST_CHECKED}}, IDOK, 1, 0, false},
        {"dialect",
         {{CGameSettingsDlg::kDialectId, BST_CHECKED}, {CGameSettingsDlg::kMandarinId, BST_UNCHECKED}},
         IDOK, 0, 1, true},
        {"cancelled", {{CGameSettingsDlg::kDialectId, BST_CHECKED}}, IDCANCEL, 0, 0, false},
    };
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.m_nSilence = 0;
        app.m_nLanguage = 0;
        MJSeatEntry* seat = app.GetSeatPanel()->GetSeatEntry(0);
        ASSERT_NE(seat, nullptr);
        seat->voiceFolder = "untouched";
        WhenModalUp([&c] {
            HWND dialog = ::GetActiveWindow();
            for (const auto& [control, state] : c.checks)
                ::CheckDlgButton(dialog, control, state);
            ::SendMessage(dialog, WM_COMMAND, c.button, 0);
        });
        app.ShowSettingsDialog();
        EXPECT_EQ(app.m_nSilence, c.silence);
        EXPECT_EQ(app.m_nLanguage, c.language);
        EXPECT_EQ(seat->voiceFolder != "untouched", c.newVoices) << seat->voiceFolder;
    }
    // Nothing reaches the ini before the exit.
    EXPECT_FALSE(std::filesystem::exists(folder / "Qorv.ini"));
}

TEST_F(AppClassesTest, ANetworkFailureResyncsUpToThreeTimesThenClosesTheWindow) {
    struct Case {
        int succeedOn;
        int attempts;
        DWORD pausedMs;
        bool failed; // the box and the close
    };
    const Case cases[] = {{1, 1, 0, false}, {3, 3, 6000, false}, {0, 3, 9000, true}};
    platform::ScopedVirtualClock clock;
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    app.SetViewMode(2);
    app.m_bOffline = FALSE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.succeedOn);
        CResyncSession session;
        session.succeedOn = c.succeedOn;
        app.session = &session;
        boxes.clear();
        const DWORD before = GetTickCount();
        app.OnNetworkFailure();
        EXPECT_EQ(session.attempts, c.attempts);
        EXPECT_EQ(GetTickCount() - before, c.pausedMs);
        MSG msg;
        const bool closing = ::PeekMessage(&msg, frame->m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE);
        EXPECT_EQ(closing, c.failed);
        if (c.failed) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], "您的网络出现了异常，请重新登录大厅。|确定|取消|10|" +
                                    std::to_string(MB_OKCANCEL | MB_ICONINFORMATION));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        app.session = nullptr;
    }
}

// The server closes its side of the connection while a request waits for
// its reply; the client's socket still looks connected. Whether it is the
// own discard or, after the discard timed out on the live connection, the
// recovery's first resynchronisation: the request ends at once, no
// resynchronisation goes over the ended connection, nothing pauses, and the
// player hears of the loss once: the frame's notice, relayed by the
// communication thread as in the running program, and no box of a failed
// recovery. The discard itself counts as done.
TEST_F(AppClassesTest, ARequestOnAConnectionTheServerClosedTakesTheLostConnectionPathOnce) {
    const struct {
        const char* name;
        DWORD closeOn;      // the request whose arrival makes the server close
    } cases[] = {
        {"the discard waits", GR_DISCARD},
        {"the recovery's resynchronisation waits", GR_RESYNC},
    };
    RegisterSocketWindowClass();
    ASSERT_TRUE(CGameCommThread::BeginRunning());
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    app.SetViewMode(2);
    app.m_bOffline = FALSE;
    app.GetGame()->SetPlaying();
    std::vector<GameNotice> notices;
    CGameApp::BoxHandlers().notice = [&notices](const GameNotice& notice) { notices.push_back(notice); };
    CMJGameRequestEx* session = app.GetRequestSender();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        boxes.clear();
        platform::ScopedVirtualClock clock;
        // The server closes on the case's request and leaves the others
        // unanswered (a discard times out, on the real clock, after a tenth
        // of its ten seconds); what comes after its close is noted.
        loopback::Listener listener;
        std::vector<DWORD> afterClose;
        std::jthread server([&listener, &afterClose, closeOn = c.closeOn] {
            frametest::Connection connection(listener.Accept());
            std::string greeting;
            if (!connection.ReadFirstData(greeting))
                return;
            bool closed = false;
            frametest::Message message;
            while (connection.ReadMessage(message, sessiontest::kCodec)) {
                if (closed) {
                    afterClose.push_back(message.code);
                } else if (message.code == closeOn) {
                    ::shutdown(connection.Peer().Fd(), SHUT_WR);
                    closed = true;
                }
            }
        });
        session->EnableChannelCipher();
        session->SetNotifyThread(CGameCommThread::RunningThreadId());
        BOOL proxyFailed = FALSE;
        ASSERT_TRUE(session->Connect("", "127.0.0.1", listener.Port(), &proxyFailed));
        session->SetTimeoutUnitMs(100);

        const DWORD before = GetTickCount();
        BYTE body[CMJGameRequest::kDiscardBlockSize] = {};
        std::string text;
        const DWORD code = session->SendDiscardChecked(text, body);
        // No pause on the user-interface thread.
        EXPECT_EQ(GetTickCount() - before, 0u);
        if (c.closeOn == GR_DISCARD) {
            EXPECT_NE(code, GS_NOT_SENT);
        }
        // The notice comes through the communication thread; a second one
        // would come right behind it.
        for (int tries = 0; tries < 2000 && notices.empty(); ++tries) {
            usertest::PumpReady();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int tries = 0; tries < 40; ++tries) {
            usertest::PumpReady();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(boxes.empty());
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].text.rfind("断线了！请尽快重入房间续玩。", 0), 0u) << notices[0].text;
        EXPECT_TRUE(::IsWindow(frame->m_hWnd));
        session->Close();
        server.join();
        EXPECT_TRUE(afterClose.empty());
    }
    CGameCommThread::EndRunning(CGameApp::kCommStopWaitMs);
}

TEST_F(AppClassesTest, PlayerDetailsShowBesideThePlayerListAndReuseTheirDialog) {
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    UserRecord* seated = app.GetSeatRecord(2);
    seated->userId = 77;
    seated->userName = "东风";
    seated->chair = 2;

    UserRecord looker;
    looker.userId = 91;
    looker.userName = "看客";
    looker.lookOn = 1;
    looker.chair = 2;
    app.ShowPlayerInfo(&looker);
    CPlayerInfoDlg* dialog = app.GetPlayerInfoDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(looker.watchedName, "东风");
    EXPECT_EQ(dialog->GetUser().userId, 91);

    CRect own;
    CRect players;
    CRect table;
    dialog->GetWindowRect(&own);
    frame->GetRightPane(CMJGameFrameWnd::kPlayerRow)->GetWindowRect(&players);
    frame->GetTablePaneWnd()->GetWindowRect(&table);
    EXPECT_EQ(own.right, players.left - CMJGameAppEx::kDetailsGap);
    EXPECT_EQ(own.top, table.top);

    UserRecord player;
    player.userId = 78;
    player.userName = "南风";
    app.ShowPlayerInfo(&player);
    EXPECT_EQ(app.GetPlayerInfoDlg(), dialog);
    EXPECT_EQ(dialog->GetUser().userId, 78);
    EXPECT_TRUE(player.watchedName.empty());
}

// Details whose dialog cannot be made (its template missing) show nothing
// and keep nothing; the dialog that failed is freed once, by itself.
TEST_F(AppClassesTest, PlayerDetailsThatCannotBeMadeAreNotKept) {
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    const platform::res::ResourceTable none;
    platform::res::InstallResourceTable(&none);
    UserRecord player;
    player.userId = 78;
    player.userName = "南风";
    app.ShowPlayerInfo(&player);
    platform::res::InstallResourceTable(nullptr);
    EXPECT_EQ(app.GetPlayerInfoDlg(), nullptr);
    app.ShowPlayerInfo(&player);
    ASSERT_NE(app.GetPlayerInfoDlg(), nullptr) << "made on the next request";
    EXPECT_TRUE(app.GetPlayerInfoDlg()->IsWindowVisible());
}

// The hall's details record reaches the dialog only when it is whole.
TEST_F(AppClassesTest, TheHallsDetailsRecordIsCheckedBeforeItIsRead) {
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    UserRecord user;
    user.userId = 501;
    user.userName = "西风";
    std::vector<BYTE> record(UserRecord::kSize + 16);
    user.Encode(record.data());

    frame->SendMessage(WM_GAME_HALL_PRODUCT, reinterpret_cast<WPARAM>(record.data()), UserRecord::kSize - 1);
    frame->SendMessage(WM_GAME_HALL_PRODUCT, 0, UserRecord::kSize);
    EXPECT_EQ(app.GetPlayerInfoDlg(), nullptr);

    frame->SendMessage(WM_GAME_HALL_PRODUCT, reinterpret_cast<WPARAM>(record.data()),
                       static_cast<LPARAM>(record.size()));
    ASSERT_NE(app.GetPlayerInfoDlg(), nullptr);
    EXPECT_EQ(app.GetPlayerInfoDlg()->GetUser().userId, 501);
}

} // namespace
