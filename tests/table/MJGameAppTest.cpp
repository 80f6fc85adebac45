/*
 * Tests the mahjong application layer: how its setters spread seat geometry, what the base class
 * answers, how IsPlaying is decided, and how OnNetworkFailure retries the resync. The fixture
 * wires the application to a recording game, seat panel, game information and resync session.
 * SetUp swaps the global message-box handler for one that records each box and answers IDOK, and
 * TearDown puts the saved handlers back. The virtual clock makes the pauses between retries
 * measurable through GetTickCount.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/GameSession.h"
#include "platform/base/Time.h"
#include "platform/classlib.h"
#include "table/MJGame.h"
#include "table/MJGameInfo.h"
#include "table/MJSeatPanel.h"
#include "tests/table/ResyncSession.h"
#include "tests/table/TableTestApp.h"

namespace {

// Records the restore steps the application asks of the game object.
class CRecordingGame : public CMJGameEx {
public:
    // Each restore step appends its name, and RelayoutAll also appends its kind, so a test can
    // compare the exact order of the calls.
    void ResetTable() override { calls.push_back("ResetTable"); }
    void RestoreRunningGame() override { calls.push_back("RestoreRunningGame"); }
    void RelayoutAll(int kind) override { calls.push_back("RelayoutAll " + std::to_string(kind)); }
    void DrawBuffPanel(int) override {}
    // Writes the game's m_bPlaying directly; in the engine view IsPlaying counts only the value 1.
    void SetPlayingWord(BOOL value) { m_bPlaying = value; }
    std::vector<std::string> calls;
};

class CRestorePanel : public CMJSeatPanel {
public:
    // Counted because the classic view restores through this call instead of the game's reset and
    // re-layout.
    void RedrawAfterRestore() override { ++restored; }
    int restored = 0;
};

// A main window that counts the WM_CLOSE it is sent.
class CCloseCounter : public CWnd {
public:
    BOOL Make() { return CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr); }
    // Removes every WM_CLOSE left in this window's queue and returns how many there were, so a
    // second call returns 0.
    int PendingCloses() {
        int closes = 0;
        MSG msg;
        while (PeekMessage(&msg, m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE))
            ++closes;
        return closes;
    }
};

class MJGameAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.game = &game;
        app.panel = &panel;
        app.info = &info;
        app.session = &session;
        // Saved before replacing, because the replacement captures this fixture; if TearDown did
        // not restore it, later tests would call into a destroyed object.
        saved = CGameApp::BoxHandlers();
        // Joins text, buttons, countdown and style with '|', so one string comparison checks the
        // whole box, and answers IDOK so nothing blocks.
        CGameApp::BoxHandlers().messageBox = [this](const std::string& text, const std::string& ok,
                                                    const std::string& cancel, int& countdown, UINT style) {
            boxes.push_back(text + "|" + ok + "|" + cancel + "|" + std::to_string(countdown) + "|" +
                            std::to_string(style));
            return IDOK;
        };
    }
    void TearDown() override {
        CGameApp::BoxHandlers() = saved;
        // Drops the pointer to a window that is local to a test.
        app.m_pMainWnd = nullptr;
    }

    // The clock starts at 1000 and moves only by the pauses the code takes, so elapsed ticks equal
    // the sum of the retry delays.
    platform::ScopedVirtualClock clock{1000};
    CTableTestApp app;
    CRecordingGame game;
    CRestorePanel panel;
    CMJGameInfo info;
    CResyncSession session;
    GameBoxHandlers saved;
    std::vector<std::string> boxes;
};

TEST_F(MJGameAppTest, SettersWriteTheirObjects) {
    app.SetChairCount(3);
    app.SetSecondCount(2);
    app.SetModeWord(5);
    for (CSeatHelper* geometry : {static_cast<CSeatHelper*>(&panel), static_cast<CSeatHelper*>(&info),
                                  &game.GetSeatModel()}) {
        EXPECT_EQ(geometry->m_nChairCount, 3);
        EXPECT_EQ(geometry->m_nSecondCount, 2);
        EXPECT_EQ(geometry->m_nModeWord, 5);
    }
    // The view mode goes to the panel, the information and the application but not to the game's
    // seat model, so the old value is kept for comparison.
    const int gameViewMode = game.GetSeatModel().m_nViewMode;
    app.SetViewMode(7);
    EXPECT_EQ(panel.m_nViewMode, 7);
    EXPECT_EQ(info.m_nViewMode, 7);
    EXPECT_EQ(app.m_nViewMode, 7);
    EXPECT_EQ(game.GetSeatModel().m_nViewMode, gameViewMode); // not the game object's

    // Without the objects the setters write nothing and do not fail.
    CTableTestApp bare;
    bare.SetChairCount(4);
    bare.SetViewMode(2);
    EXPECT_EQ(bare.m_nViewMode, 2);
}

TEST_F(MJGameAppTest, MahjongLevelAnswers) {
    // Qualified calls bypass the test application's overrides and reach the base class's defaults.
    CMJGameApp& level = app;
    EXPECT_EQ(level.CMJGameApp::GetGame(), nullptr);
    EXPECT_EQ(level.CMJGameApp::GetSeatPanel(), nullptr);
    EXPECT_EQ(level.CMJGameApp::GetGameInfo(), nullptr);
    EXPECT_FALSE(level.IsRejectKanPaiAsk());
    EXPECT_FALSE(level.CMJGameApp::CreateMainWindow());
    EXPECT_EQ(level.GetPaneBackColor(), COLORREF{0xFFFFF0});
    EXPECT_EQ(GetMJGameApp(), &app);
}

TEST_F(MJGameAppTest, PlayingFollowsTheGameObjectsFlagInTheEngineView) {
    // With the clock seam stubbed to running, view mode 1 follows the clock and view mode 2
    // follows only the game's word; the seam is cleared at the end so later tests do not inherit
    // it.
    CGameApp::PaneSeams().clockRunning = [] { return TRUE; };
    app.m_nViewMode = 1; // the classic view asks the clock
    EXPECT_TRUE(app.IsPlaying());
    app.m_nViewMode = 2;
    EXPECT_FALSE(app.IsPlaying());
    game.SetPlayingWord(1);
    EXPECT_TRUE(app.IsPlaying());
    game.SetPlayingWord(2); // exactly 1
    EXPECT_FALSE(app.IsPlaying());
    app.game = nullptr;
    EXPECT_FALSE(app.IsPlaying());
    CGameApp::PaneSeams().clockRunning = nullptr;
}

TEST_F(MJGameAppTest, NetworkFailureRestoresAfterTheFirstGoodResync) {
    app.SetViewMode(2);
    // The first two resyncs fail, and each failure is followed by a 3000 ms pause: 2 * 3000 = 6000
    // ms before the third succeeds.
    session.succeedOn = 3;
    const DWORD before = GetTickCount();
    app.OnNetworkFailure();
    EXPECT_EQ(session.attempts, 3);
    EXPECT_EQ(GetTickCount() - before, 2 * 3000u); // a pause after each failed attempt
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(game.calls, (std::vector<std::string>{"ResetTable", "RestoreRunningGame", "RelayoutAll 100"}));

    // The classic view: the seat panel's update instead of the reset and re-layout.
    game.calls.clear();
    // Both counters are reset so the second run counts only its own attempts.
    session.attempts = 0;
    session.succeedOn = 1;
    app.SetViewMode(1);
    app.OnNetworkFailure();
    EXPECT_EQ(session.attempts, 1);
    EXPECT_EQ(panel.restored, 1);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"RestoreRunningGame"}));
}

TEST_F(MJGameAppTest, NetworkFailureGivesUpAfterThreeAttempts) {
    CCloseCounter mainWnd;
    ASSERT_TRUE(mainWnd.Make());
    app.m_pMainWnd = &mainWnd;
    const DWORD before = GetTickCount();
    // Every attempt fails: three pauses give 9000 ms, then a single OK/Cancel box with a countdown
    // of 10 and one posted close to the main window, with no restore step.
    app.OnNetworkFailure();
    EXPECT_EQ(session.attempts, 3);
    EXPECT_EQ(GetTickCount() - before, 3 * 3000u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "您的网络出现了异常，请重新登录大厅。|确定|取消|10|" +
                            std::to_string(MB_OKCANCEL | MB_ICONINFORMATION));
    EXPECT_EQ(mainWnd.PendingCloses(), 1);
    EXPECT_TRUE(game.calls.empty());
    app.m_pMainWnd = nullptr;
    mainWnd.DestroyWindow();

    // Without a main window only the box.
    session.attempts = 0;
    // Without a main window there is nothing to close, so only a second box is added.
    app.OnNetworkFailure();
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(MJGameAppTest, NetworkFailureOfflineDoesNothing) {
    // Offline, the handler neither attempts a resync nor shows a box.
    app.SetOffline(TRUE);
    app.OnNetworkFailure();
    EXPECT_EQ(session.attempts, 0);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
