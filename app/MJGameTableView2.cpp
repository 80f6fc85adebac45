#include "app/MJGameTableView2.h"

#include <algorithm>
#include <cstring>

#include "net/VxlLog.h"
#include "table/MJGame.h"
#include "table/MJGameApp.h"
#include "table/MJSeatPanel.h"
#include "widgets/HoverButton.h"

// Its run-time base is the platform's table view, as the frame and the
// platform look it up.
IMPLEMENT_DYNCREATE(CMJGameTableView2, CGameTableView)

namespace {
// Sent by the frame once the server has accepted the client at the table.
constexpr UINT kStartEngineMessage = WM_APP + 1457;
} // namespace

// The map's base is the platform's table view: the engine view's handlers are
// listed again. The mouse wheel and the middle button are not handled here; a
// left double click is the engine view's, which counts it as a press, so a
// quick second click on a tile or button is not lost.
BEGIN_MESSAGE_MAP(CMJGameTableView2, CGameTableView)
ON_MESSAGE(kStartEngineMessage, OnStartEngine)
ON_WM_TIMER()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CMJGameTableView2::CMJGameTableView2() {
    // The engine screen is built during OnInitialUpdate.
    SetStartMode(1);
}

CMJGameEx* CMJGameTableView2::GetGame() {
    CMJGameApp* app = GetMJGameApp();
    return app ? app->GetGame() : nullptr;
}

CMJSeatPanel* CMJGameTableView2::GetSeatPanel() {
    CMJGameApp* app = GetMJGameApp();
    return app ? app->GetSeatPanel() : nullptr;
}

// ---- Input the pane leaves alone ----

BOOL CMJGameTableView2::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    return CGameTableView::OnMouseWheel(nFlags, zDelta, pt);
}

void CMJGameTableView2::OnMButtonDown(UINT nFlags, CPoint point) {
    CGameTableView::OnMButtonDown(nFlags, point);
}

void CMJGameTableView2::OnMButtonUp(UINT nFlags, CPoint point) {
    CGameTableView::OnMButtonUp(nFlags, point);
}

// ---- Seats ----

void CMJGameTableView2::SetSeatName(const UserRecord& record, const char* name) {
    CMJSeatPanel* panel = GetSeatPanel();
    if (!panel)
        return;
    MJSeatEntry* seat = panel->GetSeatEntry(panel->GetRelativeSeat(record.chair));
    if (!seat) {
        VxlLogPrintf("no seat for chair %d\r\n", record.chair);
        return;
    }
    seat->name.assign(name, std::min(std::strlen(name), MJSeatEntry::kNameMax));
    panel->DrawSeat(panel->GetRelativeSeat(record.chair));
}

void CMJGameTableView2::OnPlayerSatDown(const UserRecord& record) {
    SetSeatName(record, record.userName.c_str());
}

void CMJGameTableView2::OnPlayerLeftTable(const UserRecord& record) {
    SetSeatName(record, "");
}

void CMJGameTableView2::OnRandomTable() {
    if (CMJSeatPanel* panel = GetSeatPanel())
        panel->LoadSeatPlayers();
}

void CMJGameTableView2::ResetTable() {
    StopClockTimer();
}

// ---- Added slots ----

// The game object has no end-of-hand work in this client.
void CMJGameTableView2::OnHandEnd() {}

void CMJGameTableView2::RestartClockTimer() {
    if (!m_nClockTimer)
        return;
    const UINT_PTR id = m_nClockTimer;
    KillTimer(id);
    m_nClockTimer = SetTimer(id, kClockPeriodMs, nullptr);
}

void CMJGameTableView2::RelayoutSeats() {
    if (CMJGameEx* game = GetGame())
        game->LayoutControlBar();
}

void CMJGameTableView2::SetActionButtonState(CWnd* button, BOOL enabled) {
    auto* hover = dynamic_cast<CHoverButton*>(button);
    if (!hover || !hover->m_hWnd)
        return;
    if (enabled) {
        for (int slot : {CHoverButton::kColorBkOut, CHoverButton::kColorBkIn, CHoverButton::kColorBkFocus})
            hover->SetColor(slot, kActionButtonColor);
        hover->EnableWindow(TRUE);
    } else {
        hover->SetDefaultColors();
        hover->EnableWindow(FALSE);
    }
}

// The game object has no skin work of its own in this client; the seat
// panel takes the new skin's dealer marker.
void CMJGameTableView2::ReloadSkin() {
    if (CMJSeatPanel* panel = GetSeatPanel())
        panel->LoadDealerBitmap();
}
