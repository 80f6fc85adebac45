#include "app/ExitRequestDlg.h"

#include <cstdio>

#include "app/MJGameInfoEx.h"
#include "app/MJGameNotifyEx.h"
#include "app/MJGameRequestEx.h"
#include "client/GameUtil.h"
#include "net/VxlLog.h"
#include "table/MJGameApp.h"

IMPLEMENT_DYNAMIC(CExitRequestDlg, CDialog)

BEGIN_MESSAGE_MAP(CExitRequestDlg, CDialog)
ON_BN_CLICKED(CExitRequestDlg::kRequestButtonId, OnRequestExit)
END_MESSAGE_MAP()

namespace {

// Button places in pixels at 96 DPI: with a forced exit allowed the three
// buttons side by side, without it the request and "继续游戏" alone.
struct ButtonPlace {
    int id;
    int x;
    int y;
    int width;
    int height;
};
constexpr ButtonPlace kPlacesWithForcedExit[] = {
    {CExitRequestDlg::kRequestButtonId, 24, 125, 82, 25},
    {IDOK, 129, 125, 80, 25},
    {IDCANCEL, 229, 125, 80, 25},
};
constexpr ButtonPlace kPlacesWithoutForcedExit[] = {
    {CExitRequestDlg::kRequestButtonId, 64, 125, 82, 25},
    {IDCANCEL, 189, 125, 80, 25},
};
// Room for the reason as the edit holds it (limited to 60 bytes).
constexpr int kReasonBuffer = 128;

CMJGameInfoEx* GameInfo() {
    CMJGameApp* app = GetMJGameApp();
    return app ? dynamic_cast<CMJGameInfoEx*>(app->GetGameInfo()) : nullptr;
}

// Start-record word 22 nonzero: the room allows no forced exit.
bool ForcedExitBarred() {
    CMJGameApp* app = GetMJGameApp();
    CMJGameInfo* info = app ? app->GetGameInfo() : nullptr;
    return info && info->GetStartField22() != 0;
}

} // namespace

int CExitRequestDlg::OwnRequestCount() {
    CMJGameApp* app = GetMJGameApp();
    CMJGameInfoEx* info = GameInfo();
    return app && info ? info->GetExitRequestCount(app->GetChairNo()) : 0;
}

void CExitRequestDlg::PlaceScaled(int id, int x, int y, int width, int height) {
    if (CWnd* control = GetDlgItem(id))
        control->MoveWindow(ScaleDpiX(x), ScaleDpiY(y), ScaleDpiX(width), ScaleDpiY(height));
}

void CExitRequestDlg::ShowRequestsLeft(int asked) {
    const int left = asked >= kMaxRequests ? 0 : kMaxRequests - asked;
    char caption[32];
    std::snprintf(caption, sizeof caption, "请求退出(%d)", left);
    SetDlgItemText(kRequestButtonId, caption);
    if (asked >= kMaxRequests) {
        if (CWnd* button = GetDlgItem(kRequestButtonId))
            button->EnableWindow(FALSE);
    }
}

BOOL CExitRequestDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowRequestsLeft(OwnRequestCount());
    if (ForcedExitBarred()) {
        for (const ButtonPlace& place : kPlacesWithoutForcedExit)
            PlaceScaled(place.id, place.x, place.y, place.width, place.height);
        if (CWnd* forced = GetDlgItem(IDOK))
            forced->ShowWindow(SW_HIDE);
    } else {
        for (const ButtonPlace& place : kPlacesWithForcedExit)
            PlaceScaled(place.id, place.x, place.y, place.width, place.height);
    }
    SendDlgItemMessage(kReasonEditId, EM_LIMITTEXT, kReasonLimit, 0);
    return TRUE;
}

BOOL CExitRequestDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
        return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CExitRequestDlg::OnOK() {
    if (!ForcedExitBarred())
        EndDialog(IDOK);
}

// A request that could not be sent is neither counted nor announced: the
// player has not used one of the two requests. The dialog asks once: the
// close below only queues the cancel, and a second click of a double click
// is already queued ahead of it. The count is read again, since another
// exit dialog may have used the last request since this one opened.
void CExitRequestDlg::OnRequestExit() {
    if (m_bRequested)
        return;
    if (const int asked = OwnRequestCount(); asked >= kMaxRequests) {
        ShowRequestsLeft(asked);
        return;
    }
    m_bRequested = true;
    if (CWnd* button = GetDlgItem(kRequestButtonId))
        button->EnableWindow(FALSE);
    CMJGameApp* app = GetMJGameApp();
    auto* sender = app ? dynamic_cast<CMJGameRequestEx*>(app->GetSession()) : nullptr;
    char reason[kReasonBuffer] = {};
    GetDlgItemText(kReasonEditId, reason, sizeof reason);
    if (sender && sender->SendExitRequest(reason)) {
        if (CMJGameInfoEx* info = GameInfo())
            info->AddExitRequest(app->GetChairNo());
        char line[256];
        std::snprintf(line, sizeof line, " <c=%d>%s请求退出 \r\n", static_cast<int>(CMJGameNotifyEx::kOtherPlayerColor),
                      app->GetUserName(app->GetUserId()).c_str());
        CGameApp::AddChatText(line);
    } else {
        VxlLogPrintf("exit request not sent; not counted\r\n");
    }
    SendMessage(WM_CLOSE, 0, 0);
}
