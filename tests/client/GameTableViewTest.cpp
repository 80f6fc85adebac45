// The table pane's base: its clock timer, the idle-kick timer on the main
// window by room options, the change-table requests through the session,
// the background (colour or stretched picture), its cursors, and the
// application's seams that reach the pane.

#include <gtest/gtest.h>

#include <string>

#include "client/GameSession.h"
#include "client/GameTableView.h"
#include "net/VxlSocket.h"
#include "tests/client/PaneTestSupport.h"
#include "tests/platform/GdiTestSupport.h"

namespace {

using panetest::MakePane;

// Room option bits, combined in the case tables below; a room counts as idle-kick only when
// kRandomTable and kIdleKick are both set, and kOption2 switches between the two kinds of session
// request.
constexpr int kRandomTable = 64;
constexpr int kIdleKick = 128;
constexpr int kOption2 = 2;
// The idle delay in milliseconds on the virtual clock; the idle tests advance to one millisecond
// short of it and then to it, so the timer must fire exactly at this mark.
constexpr DWORD kIdleKickMs = CGameTableView::kIdleKickSeconds * 1000;

// The pane under test exposes its stretched background handle and counts ResetTable calls instead
// of resetting anything. Its own timer ids are recorded rather than handled, which lets a test
// tell a timer on the pane from one on the main window.
class CTestTableView : public CGameTableView {
public:
    CTestTableView() : CGameTableView(panetest::kPaneTemplate) {}
    HBITMAP Stretched() const { return m_hStretched; }
    void ResetTable() override { ++resets; }
    std::vector<UINT_PTR> timers;
    int resets = 0;

protected:
    // Every WM_TIMER that reaches the pane lands in this list, so an idle timer showing up here
    // would mean it was set on the wrong window.
    void OnTimer(UINT_PTR nIDEvent) override { timers.push_back(nIDEvent); }
};

// A session that answers the table's requests without a server.
class CFakeSession : public CGameSession {
public:
    // Counts each call and returns the canned answer; the answer decides whether the pane restarts
    // its idle timer afterwards.
    BOOL RequestChangeTable(std::string&) override {
        ++changeRequests;
        return changeAnswer;
    }
    // Always answers TRUE; only the count is checked.
    BOOL Request201302(std::string&) override {
        ++requests201302;
        return TRUE;
    }
    int changeRequests = 0;
    int requests201302 = 0;
    BOOL changeAnswer = TRUE;
};

class GameTableView : public panetest::PaneTest {
protected:
    // The order matters: the socket window class is registered before the pane is made, and only
    // after that are the pane hung on the main window and the fake session on the app, so that
    // requests and seams can find both.
    void SetUp() override {
        panetest::PaneTest::SetUp();
        RegisterSocketWindowClass();
        view = MakePane<CTestTableView>(&main, CRect(0, 0, 38, 18)); // 40 x 20 with the overlap
        ASSERT_NE(view, nullptr);
        main.table = view;
        app.session = &session;
    }
    // Dispatches the WM_TIMERs due after ms more on the virtual clock.
    void Advance(uint64_t ms) {
        clock->Advance(ms);
        usertest::PumpReady();
    }

    // The virtual clock starts at 1000 ms and moves only through Advance, so a timer fires at an
    // exact millisecond and never on its own.
    platform::ScopedVirtualClock clock{1000};
    CTestTableView* view = nullptr;
    CFakeSession session;
};

// Starting twice must not double the timer: nothing arrives at 999 ms, exactly one tick arrives at
// 1000 ms, and the next second adds one tick, not two.
TEST_F(GameTableView, TheClockTicksEverySecondOnItsOwnIdOnceStartedTwice) {
    view->StartClockTimer();
    view->StartClockTimer();
    EXPECT_TRUE(view->IsClockRunning());
    Advance(999);
    EXPECT_TRUE(view->timers.empty());
    Advance(1);
    EXPECT_EQ(view->timers, std::vector<UINT_PTR>{TABLE_CLOCK_TIMER_ID});
    Advance(1000);
    EXPECT_EQ(view->timers.size(), 2u);

    // After a stop, five more seconds bring no tick, and a second stop leaves the clock reported
    // as stopped.
    view->StopClockTimer();
    EXPECT_FALSE(view->IsClockRunning());
    Advance(5000);
    EXPECT_EQ(view->timers.size(), 2u);
    view->StopClockTimer(); // stopping again is harmless
    EXPECT_FALSE(view->IsClockRunning());
}

// The idle timer runs on the main window, only in random-table rooms that
// move idle players on.
TEST_F(GameTableView, TheIdleTimerRunsOnTheMainWindowInIdleKickRoomsOnly) {
    struct Case {
        int options;
        bool runs;
    } cases[] = {{kRandomTable | kIdleKick, true},
                 {kRandomTable | kIdleKick | kOption2, true},
                 {kRandomTable, false},
                 {kIdleKick, false},
                 {0, false}};
    // Each case clears the main window's recorded timers first, so a timer left over from an
    // earlier case cannot pass for this one's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        main.timers.clear();
        app.SetRoomOptions(c.options);
        // InitIdleTimeout reads the current room options, so it is called before StartIdleTimer
        // every time the options change.
        view->InitIdleTimeout();
        view->StartIdleTimer();
        EXPECT_EQ(view->IsIdleTimerRunning() != 0, c.runs);
        // One millisecond before the delay nothing has fired; at the delay the idle id arrives on
        // the main window in idle-kick rooms only, and never on the pane.
        Advance(kIdleKickMs - 1);
        EXPECT_TRUE(main.timers.empty());
        Advance(1);
        EXPECT_EQ(main.timers, c.runs ? std::vector<UINT_PTR>{TABLE_IDLE_TIMER_ID} : std::vector<UINT_PTR>{});
        EXPECT_TRUE(view->timers.empty());
        // Stopping at the end of each case keeps a timer from an idle-kick case out of the next
        // one.
        view->StopIdleTimer();
        EXPECT_FALSE(view->IsIdleTimerRunning());
    }
}

TEST_F(GameTableView, StartingTheIdleTimerOutsideIdleKickRoomsOnlyStopsIt) {
    app.SetRoomOptions(kRandomTable | kIdleKick);
    view->InitIdleTimeout();
    view->StartIdleTimer();
    ASSERT_TRUE(view->IsIdleTimerRunning());
    // After a switch to a room without kIdleKick, a restart stops the running timer instead of
    // renewing it, and a whole delay then passes with no timer firing.
    app.SetRoomOptions(kRandomTable);
    view->RestartIdleTimer();
    EXPECT_FALSE(view->IsIdleTimerRunning());
    Advance(kIdleKickMs);
    EXPECT_TRUE(main.timers.empty());
}

TEST_F(GameTableView, ChangingTablesAsksTheSessionInIdleKickRoomsWithoutOption2) {
    struct Case {
        int options;
        BOOL answer;
        int requests;
        bool idleTimer;
    } cases[] = {{kRandomTable | kIdleKick, TRUE, 1, true},
                 {kRandomTable | kIdleKick, FALSE, 1, false},
                 {kRandomTable | kIdleKick | kOption2, TRUE, 0, false},
                 {kRandomTable, TRUE, 0, false},
                 {kIdleKick, TRUE, 0, false}};
    // Only kRandomTable with kIdleKick and without kOption2 sends a change request, and the idle
    // timer comes back only when the session answers TRUE.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        app.SetRoomOptions(c.options);
        session.changeRequests = 0;
        session.changeAnswer = c.answer;
        // Stopping the idle timer first means that a running timer afterwards can only have been
        // started by RequestChangeTable.
        view->StopIdleTimer();
        view->InitIdleTimeout();
        view->RequestChangeTable();
        EXPECT_EQ(session.changeRequests, c.requests);
        EXPECT_EQ(view->IsIdleTimerRunning() != 0, c.idleTimer);
    }
    // Without a session there is nobody to ask.
    app.SetRoomOptions(kRandomTable | kIdleKick);
    // With no session, both requests return without asking anyone, so the fake's counter stays at
    // zero.
    app.session = nullptr;
    view->RequestChangeTable();
    view->Request201302();
    EXPECT_EQ(session.changeRequests, 0);
}

TEST_F(GameTableView, Request201302GoesOutOnlyInRoomsWithOption2) {
    // Options with and without kOption2, alongside other bits; only kOption2 decides whether the
    // request is sent.
    for (int options : {0, kRandomTable | kIdleKick, kOption2, kOption2 | kIdleKick}) {
        SCOPED_TRACE(options);
        app.SetRoomOptions(options);
        session.requests201302 = 0;
        view->Request201302();
        EXPECT_EQ(session.requests201302, (options & kOption2) ? 1 : 0);
    }
}

// A session without a connection: the request never reaches a server and
// the idle timer is not restarted.
TEST_F(GameTableView, ChangingTablesWithoutAConnectionSendsNothing) {
    // A real session with no connection replaces the fake; the request fails and the idle timer
    // stays stopped.
    CGameSession unconnected;
    app.session = &unconnected;
    app.SetRoomOptions(kRandomTable | kIdleKick);
    view->InitIdleTimeout();
    view->RequestChangeTable();
    EXPECT_FALSE(view->IsIdleTimerRunning());
}

// ---- Background ----

constexpr COLORREF kTopLeft = RGB(255, 0, 0);
constexpr COLORREF kTopRight = RGB(0, 255, 0);
constexpr COLORREF kBottomLeft = RGB(0, 0, 255);
constexpr COLORREF kBottomRight = RGB(0, 0, 0);

// A 2 x 2 picture of four colours.
HBITMAP FourColours() {
    // Row-major order, top row first; each colour is converted to the 32-bit pixel layout that
    // CreateBitmap reads here.
    const uint32_t pixels[4] = {
        platform::gdi::PixelFromColorRef(kTopLeft), platform::gdi::PixelFromColorRef(kTopRight),
        platform::gdi::PixelFromColorRef(kBottomLeft), platform::gdi::PixelFromColorRef(kBottomRight)};
    return CreateBitmap(2, 2, 1, 32, pixels);
}

TEST_F(GameTableView, WithoutAPictureTheBackgroundIsTheColourWhateverTheRectangle) {
    // m_hBackground is left null, so DrawBackground takes the solid-colour path.
    view->m_crBackground = RGB(0, 128, 0);
    // The canvas starts white, so the count of non-white pixels must equal the rectangle clipped
    // to the 40 by 20 canvas; for example, (30, 10, 80, 90) clips to 10 by 10, which is 100
    // pixels.
    for (const CRect& rect : {CRect(0, 0, 40, 20), CRect(5, 5, 10, 8), CRect(30, 10, 80, 90)}) {
        gdi_test::MemoryCanvas canvas(40, 20);
        CDC dc;
        dc.Attach(canvas.Dc());
        view->DrawBackground(&dc, rect);
        dc.Detach();
        CRect painted;
        painted.IntersectRect(&rect, CRect(0, 0, 40, 20));
        EXPECT_EQ(canvas.CountNot(RGB(255, 255, 255)), painted.Width() * painted.Height());
        EXPECT_EQ(canvas.At(painted.left, painted.top), RGB(0, 128, 0));
    }
}

TEST_F(GameTableView, APictureIsStretchedToThePaneAndCopiedAtTheSamePlace) {
    view->m_hBackground = FourColours();
    ASSERT_NE(view->m_hBackground, nullptr);
    // Stretching the 2 by 2 picture over 40 by 20 makes each source pixel a 20 by 10 block; the
    // probes at x 19 and 20 and at y 9 and 10 sit on either side of the block edges.
    view->RebuildBackBuffer();
    ASSERT_EQ(view->GetViewWidth(), 40);
    ASSERT_EQ(view->GetViewHeight(), 20);

    gdi_test::MemoryCanvas whole(40, 20);
    CDC dc;
    dc.Attach(whole.Dc());
    view->DrawBackground(&dc, CRect(0, 0, 40, 20));
    dc.Detach();
    EXPECT_EQ(whole.At(0, 0), kTopLeft);
    EXPECT_EQ(whole.At(19, 9), kTopLeft);
    EXPECT_EQ(whole.At(20, 9), kTopRight);
    EXPECT_EQ(whole.At(19, 10), kBottomLeft);
    EXPECT_EQ(whole.At(39, 19), kBottomRight);

    gdi_test::MemoryCanvas part(40, 20);
    dc.Attach(part.Dc());
    // A partial redraw copies from the same place in the stretched picture: the rectangle (20, 0,
    // 40, 10) gets exactly its 200 pixels, all kTopRight, and the rest stays white.
    view->DrawBackground(&dc, CRect(20, 0, 40, 10));
    dc.Detach();
    EXPECT_EQ(part.CountNot(RGB(255, 255, 255)), 20 * 10);
    EXPECT_EQ(part.At(20, 0), kTopRight);
    EXPECT_EQ(part.At(39, 9), kTopRight);
}

// The resize to 50 by 30 builds a stretched bitmap of that size. A WM_SIZE with the same size or a
// minimise to 0 by 0 keeps the same handle. Only a real new size, 60 by 30, builds a new one, and
// the old bitmap is deleted, so GetObjectType returns 0 for it.
TEST_F(GameTableView, OnlyARealSizeChangeRebuildsTheStretchedPicture) {
    view->m_hBackground = FourColours();
    view->MoveWindow(0, 0, 48, 28); // 50 x 30
    const HBITMAP built = view->Stretched();
    ASSERT_NE(built, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObject(built, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 50);
    EXPECT_EQ(info.bmHeight, 30);

    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(50, 30));
    EXPECT_EQ(view->Stretched(), built);
    view->SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    EXPECT_EQ(view->Stretched(), built);
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(60, 30));
    EXPECT_NE(view->Stretched(), nullptr);
    EXPECT_EQ(GetObjectType(built), 0u); // the old one is gone
}

// ---- Cursors ----

TEST_F(GameTableView, TheCursorFollowsTheCursorMode) {
    // Each case sends WM_SETCURSOR over the client area and expects TRUE. Mode 3 sets no cursor,
    // so it shows the IDC_SIZEALL left by the case before it, and that makes the order of the
    // cases matter.
    struct Case {
        int mode;
        LPCSTR cursor;
    } cases[] = {{CGameTableView::kCursorHand, IDC_HAND},
                 {CGameTableView::kCursorArrow, IDC_ARROW},
                 {CGameTableView::kCursorMove, IDC_SIZEALL},
                 {3, IDC_SIZEALL}}; // another mode leaves the cursor as it was
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        view->m_nCursorMode = c.mode;
        EXPECT_EQ(view->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(view->m_hWnd),
                                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  TRUE);
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.cursor));
    }
}

// ---- The application's seams ----

TEST_F(GameTableView, TheApplicationReachesThePaneThroughItsSeams) {
    app.SetRoomOptions(kRandomTable | kIdleKick);
    GamePaneSeams& seams = CGameApp::PaneSeams();
    // Entering arms the time-out; the countdown starts with the start button.
    seams.armTableIdleTimer();
    EXPECT_FALSE(view->IsIdleTimerRunning());
    view->StartIdleTimer();
    EXPECT_TRUE(view->IsIdleTimerRunning());
    seams.stopTableIdleTimer();
    EXPECT_FALSE(view->IsIdleTimerRunning());

    EXPECT_FALSE(app.IsPlaying());
    // IsPlaying follows the pane's clock timer, so it turns true once the clock starts.
    view->StartClockTimer();
    EXPECT_TRUE(app.IsPlaying());
    view->StopClockTimer();

    seams.resetTablePane();
    EXPECT_EQ(view->resets, 1);
}

// The main window no longer points at the pane, so each seam has to check for a missing pane. The
// clock seam reports false even though this pane's clock is running, the reset count stays 0 and
// no idle timer is ever armed.
TEST_F(GameTableView, TheSeamsDoNothingWithoutATablePane) {
    app.SetRoomOptions(kRandomTable | kIdleKick);
    main.table = nullptr;
    view->StartClockTimer();
    GamePaneSeams& seams = CGameApp::PaneSeams();
    seams.armTableIdleTimer();
    seams.resetTablePane();
    EXPECT_FALSE(seams.clockRunning());
    seams.stopTableIdleTimer();
    EXPECT_FALSE(view->IsIdleTimerRunning());
    EXPECT_EQ(view->resets, 0);
    Advance(kIdleKickMs);
    EXPECT_TRUE(main.timers.empty());
}

} // namespace
