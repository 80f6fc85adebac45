/*
 * Implements the base of the table pane. The clock timer runs on the view itself, while the
 * idle-kick timer is set on the main window so that the frame handles its expiry. Change-table
 * requests go through the application's session and, when they succeed, restart the idle
 * countdown. The background is a picture stretched to the client size, rebuilt on each resize, or
 * a plain colour when no picture exists. TableViewPaneSeams gives the application lambdas that
 * look up the view on every call.
 */
#include "client/GameTableView.h"

#include <string>

#include "client/GameApp.h"
#include "client/GameSession.h"

IMPLEMENT_DYNAMIC(CGameTableView, CGameFormView)

namespace {

constexpr UINT kClockPeriodMs = 1000;

// Random-table rooms that move idle players on: the only rooms with an idle
// time-out and a change-table request.
bool IsIdleKickTableRoom(const CGameApp* app) {
    // A null app returns false before either room query runs.
    return app && app->IsRandomTableRoom() && app->IsIdleKickRoom();
}

// The window that owns the idle timer: the frame handles its expiry.
HWND IdleTimerWindow() {
    CWnd* main = AfxGetMainWnd();
    // Null without a main window; callers then neither set nor kill the idle timer.
    return main ? main->m_hWnd : nullptr;
}

int BitmapWidth(HBITMAP bitmap) {
    BITMAP info{};
    // A null or unreadable handle counts as width 0, which DrawBackground treats as no picture.
    if (!bitmap || !::GetObject(bitmap, sizeof info, &info))
        return 0;
    return info.bmWidth;
}

CGameTableView* FoundTableView() {
    return dynamic_cast<CGameTableView*>(GetTableViewWnd());
}

} // namespace

CGameTableView::CGameTableView(UINT nIDTemplate) : CGameFormView(nIDTemplate) {
    // System cursors: shared by the system, never destroyed.
    m_hHandCursor = ::LoadCursor(nullptr, IDC_HAND);
    m_hArrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
    m_hMoveCursor = ::LoadCursor(nullptr, IDC_SIZEALL);
}

CGameTableView::~CGameTableView() {
    if (m_hStretched)
        ::DeleteObject(m_hStretched);
    if (m_hBackground)
        ::DeleteObject(m_hBackground);
}

// ---- Clock and idle timers ----

void CGameTableView::StartClockTimer() {
    // Killing a running clock first means a second start replaces the timer instead of leaving one
    // nobody can stop.
    if (m_nClockTimer)
        KillTimer(m_nClockTimer);
    m_nClockTimer = SetTimer(TABLE_CLOCK_TIMER_ID, kClockPeriodMs, nullptr);
}

void CGameTableView::StopClockTimer() {
    if (!m_nClockTimer)
        return;
    KillTimer(m_nClockTimer);
    m_nClockTimer = 0;
}

void CGameTableView::RestartIdleTimer() {
    StartIdleTimer();
}

void CGameTableView::InitIdleTimeout() {
    // Outside idle-kick rooms m_nIdleTimeout stays 0, so StartIdleTimer sets nothing.
    if (IsIdleKickTableRoom(GetApp()))
        m_nIdleTimeout = kIdleKickSeconds;
}

void CGameTableView::StartIdleTimer() {
    // Stopping first makes every start a restart: the countdown begins again from the full
    // time-out.
    StopIdleTimer();
    if (!IsIdleKickTableRoom(GetApp()) || m_nIdleTimeout <= 0)
        return;
    // The time-out is in seconds: kIdleKickSeconds 120 gives a 120000 ms timer.
    if (HWND main = IdleTimerWindow())
        m_nIdleTimer =
            ::SetTimer(main, TABLE_IDLE_TIMER_ID, static_cast<UINT>(m_nIdleTimeout) * 1000, nullptr);
}

void CGameTableView::StopIdleTimer() {
    if (!m_nIdleTimer)
        return;
    if (HWND main = IdleTimerWindow())
        ::KillTimer(main, m_nIdleTimer);
    // Cleared even without a main window, so IsIdleTimerRunning turns false.
    m_nIdleTimer = 0;
}

// ---- Requests ----

void CGameTableView::RequestChangeTable() {
    CGameApp* app = GetApp();
    // app is only dereferenced after IsIdleKickTableRoom proved it non-null; rooms with option 2
    // go through Request201302 instead.
    if (!IsIdleKickTableRoom(app) || app->HasRoomOption2())
        return;
    CGameSession* session = app->GetSession();
    if (!session)
        return;
    // The session reports a refusal itself.
    std::string errorText;
    // Only an accepted change restarts the idle countdown.
    if (session->RequestChangeTable(errorText))
        RestartIdleTimer();
}

void CGameTableView::Request201302() {
    CGameApp* app = GetApp();
    // Runs only in rooms with option 2, the rooms RequestChangeTable skips; the result is not
    // used.
    if (!app || !app->HasRoomOption2())
        return;
    if (CGameSession* session = app->GetSession()) {
        std::string errorText;
        session->Request201302(errorText);
    }
}

// ---- Seat hooks: the derived views fill them ----

void CGameTableView::OnPlayerSatDown(const UserRecord&) {}
void CGameTableView::OnPlayerLeftTable(const UserRecord&) {}
void CGameTableView::OnRandomTable() {}
void CGameTableView::OnTableChanged(const BYTE*, int) {}
void CGameTableView::OnAmuletSkill(const BYTE*, int) {}
void CGameTableView::OnSafeBoxTransfer(const BYTE*, int) {}
void CGameTableView::ResetTable() {}
void CGameTableView::OnTableHook2(int, int) {}

// ---- Background ----

void CGameTableView::OnInitialUpdate() {
    CGameFormView::OnInitialUpdate();
}

void CGameTableView::RebuildBackBuffer() {
    if (!m_hBackground)
        return;
    // Freed before any early return below, so a failed rebuild leaves m_hStretched null and
    // drawing falls back to the colour.
    if (m_hStretched) {
        ::DeleteObject(m_hStretched);
        m_hStretched = nullptr;
    }
    BITMAP picture{};
    if (!::GetObject(m_hBackground, sizeof picture, &picture))
        return;
    CClientDC screen(this);
    // Sized to the client size last stored by UpdateClientSize and matched to the screen's format.
    m_hStretched = ::CreateCompatibleBitmap(screen, m_nClientWidth, m_nClientHeight);
    if (!m_hStretched)
        return;
    HDC source = ::CreateCompatibleDC(screen);
    HDC target = ::CreateCompatibleDC(screen);
    // Both selections are undone before the DCs are deleted, so neither bitmap stays selected in a
    // deleted DC.
    HGDIOBJ oldSource = ::SelectObject(source, m_hBackground);
    HGDIOBJ oldTarget = ::SelectObject(target, m_hStretched);
    ::StretchBlt(target, 0, 0, m_nClientWidth, m_nClientHeight, source, 0, 0, picture.bmWidth,
                 picture.bmHeight, SRCCOPY);
    ::SelectObject(target, oldTarget);
    ::SelectObject(source, oldSource);
    ::DeleteDC(target);
    ::DeleteDC(source);
}

void CGameTableView::DrawBackground(CDC* pDC, const CRect& rect) {
    if (!pDC)
        return;
    // No stretched copy yet, or the rebuild failed: the colour fills the area.
    if (BitmapWidth(m_hStretched) == 0) {
        HBRUSH brush = ::CreateSolidBrush(m_crBackground);
        ::FillRect(*pDC, &rect, brush);
        ::DeleteObject(brush);
        return;
    }
    // Source and target share coordinates because the copy already has the client size.
    HDC source = ::CreateCompatibleDC(*pDC);
    HGDIOBJ old = ::SelectObject(source, m_hStretched);
    ::BitBlt(*pDC, rect.left, rect.top, rect.Width(), rect.Height(), source, rect.left, rect.top, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

// ---- Messages ----

BOOL CGameTableView::OnSetCursor(CWnd*, UINT, UINT) {
    // An unknown mode sets no cursor, yet returning TRUE still stops the default handler from
    // setting one.
    switch (m_nCursorMode) {
    case kCursorArrow:
        ::SetCursor(m_hArrowCursor);
        break;
    case kCursorHand:
        ::SetCursor(m_hHandCursor);
        break;
    case kCursorMove:
        ::SetCursor(m_hMoveCursor);
        break;
    default:
        break;
    }
    return TRUE;
}

void CGameTableView::OnSize(UINT nType, int cx, int cy) {
    // Nothing changes when UpdateClientSize refuses the new size.
    if (!UpdateClientSize(nType, cx, cy))
        return;
    const CRect area(0, 0, cx, cy);
    // Erasing the whole area makes the next paint draw from the copy rebuilt just below.
    InvalidateRect(&area, TRUE);
    RebuildBackBuffer();
}

// ---- The application's seams of the table pane ----

void TableViewPaneSeams(GamePaneSeams& seams) {
    seams.resetTablePane = [] {
        // Each seam looks the view up at call time, so it keeps working as the view is created or
        // destroyed.
        if (CGameTableView* view = FoundTableView())
            view->ResetTable();
    };
    seams.clockRunning = []() -> BOOL {
        CGameTableView* view = FoundTableView();
        // With no view the clock counts as stopped.
        return view ? view->IsClockRunning() : FALSE;
    };
    // Arming sets the time-out only: the countdown runs while the start
    // button shows (the game starts it with the button). A player who enters
    // a running hand, or a looker-on, has no button to press.
    seams.armTableIdleTimer = [] {
        if (CGameTableView* view = FoundTableView())
            view->InitIdleTimeout();
    };
    seams.stopTableIdleTimer = [] {
        if (CGameTableView* view = FoundTableView())
            view->StopIdleTimer();
    };
}
