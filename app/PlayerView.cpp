/*
 * Shows another player's exit request as a timed popup above the main window's lower right corner.
 * The popup's answer comes back to this pane as WM_EXIT_REPLY, and the static_assert keeps it
 * equal to the popup's answer message. OnExitReply writes a line to the chat view naming both
 * players and sends the reply through the session.
 */
#include "app/PlayerView.h"

#include <cstdio>

#include "app/ExitReplyPopup.h"
#include "app/MJGameRequestEx.h"
#include "client/GameApp.h"
#include "client/GamePanes.h"
#include "client/GameUtil.h"

IMPLEMENT_DYNCREATE(CPlayerView, CMJGamePlayerView)

static_assert(WM_EXIT_REPLY == CExitReplyPopup::kAnswerMessage, "the popup answers with the pane's message");

namespace {

int WorkAreaBottom() {
    RECT work{};
    // If the work area cannot be read, the full screen height stands in as its bottom.
    if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0))
        return ::GetSystemMetrics(SM_CYSCREEN);
    return work.bottom;
}

} // namespace

void CPlayerView::ShowExitRequest(DWORD requester, const BYTE* reason) {
    CWnd* main = AfxGetMainWnd();
    CRect frame;
    if (main)
        main->GetWindowRect(&frame);
    if (CGameApp* app = GetApp())
        app->PlaySoundRes(kExitRequestSound, SND_ASYNC);
    // The popup copies the reason; a missing one reads as empty.
    static const BYTE kNoReason[CExitReplyPopup::kReasonField] = {};
    auto* popup = new CExitReplyPopup(this, requester, reason ? reason : kNoReason);
    popup->SetEdgeColor(kExitPopupColor);
    popup->SetBackColor(kExitPopupColor);
    const int width = ScaleDpiX(kExitPopupWidth);
    popup->SetSize(width, ScaleDpiY(kExitPopupHeight));
    if (main) {
        // Above the main window's lower right corner.
        popup->SetLeft(frame.right - width - ScaleDpiX(kExitPopupMargin));
        // The amount raised is the margin plus the gap below the frame; e.g. work-area bottom
        // 1040, frame bottom 900, margin 10 gives 150.
        popup->RaiseBottom(ScaleDpiY(kExitPopupMargin) + (WorkAreaBottom() - frame.bottom));
    }
    popup->SetShowTime(kExitPopupSeconds);
    // On failure the popup has deleted itself.
    popup->Popup(kExitPopupTemplate, CWnd::GetForegroundWindow(), main);
}

BOOL CPlayerView::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_EXIT_REPLY) {
        // Any nonzero lParam counts as agreeing; the message is consumed with a result of 0.
        OnExitReply(static_cast<DWORD>(wParam), lParam != 0);
        *pResult = 0;
        return TRUE;
    }
    return CMJGamePlayerView::OnUserMessage(message, wParam, lParam, pResult);
}

void CPlayerView::OnExitReply(DWORD requester, BOOL agree) {
    CGameApp* app = GetApp();
    if (!app)
        return;
    GamePanes* panes = GetGamePanes();
    // The chat line is written only when a chat view exists with a live window.
    if (auto* chat = panes ? dynamic_cast<CWnd*>(panes->GetChatView()) : nullptr; chat && chat->m_hWnd) {
        char line[256];
        // The line reads: own name, the agree or refuse word, then the requester's name; snprintf
        // cuts it at 255 bytes.
        std::snprintf(line, sizeof line, " <c=%d>%s%s%s的退出请求 \r\n", static_cast<int>(kExitAnswerColor),
                      app->GetUserName(app->GetUserId()).c_str(), agree ? "答应" : "拒绝",
                      app->GetUserName(static_cast<int>(requester)).c_str());
        // SendMessage returns only after the chat view has handled the line, so the stack buffer
        // is still valid.
        chat->SendMessage(WM_GAME_CHAT_TEXT, reinterpret_cast<WPARAM>(line), 0);
    }
    // The reply, 1 or 0, goes out only when the session is a CMJGameRequestEx.
    if (auto* request = dynamic_cast<CMJGameRequestEx*>(app->GetSession()))
        request->SendExitReply(requester, agree ? 1 : 0);
}
