#pragma once
// CExitRequestDlg, "请求退出": shown when the player tries to leave a running
// game in a room that locks exits. The player may force the exit (losing
// points), ask the other players for permission (at most twice per game,
// with a reason of at most 30 Chinese characters) or keep playing.

#include "app/MJGameInfoEx.h"
#include "platform/classlib.h"

class CExitRequestDlg : public CDialog {
    DECLARE_DYNAMIC(CExitRequestDlg)
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT IDD = 276;
    static constexpr int kReasonEditId = 1101;
    static constexpr int kRequestButtonId = 1102;
    // Requests each player may make during one game.
    static constexpr int kMaxRequests = CMJGameInfoEx::kMaxExitRequests;
    // The reason's limit in bytes: 30 two-byte characters.
    static constexpr int kReasonLimit = 60;

    // Modal without an owner.
    CExitRequestDlg() : CDialog(IDD, nullptr) {}

protected:
    BOOL OnInitDialog() override;
    // Return reaches the reason's edit as a new line.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // "强行退出": only in a room that allows a forced exit.
    void OnOK() override;
    // "请求退出": sends the request, counts it, writes the chat line and
    // closes; once per dialog, and only while the game allows one more.
    virtual void OnRequestExit();

private:
    // Moves a control to a place given in pixels at 96 DPI.
    void PlaceScaled(int id, int x, int y, int width, int height);
    // The own chair's requests so far (0 to kMaxRequests), 0 when the chair
    // is not 0-3.
    static int OwnRequestCount();
    // The request button's caption "请求退出(n)" with the requests left; the
    // button is disabled when none is left.
    void ShowRequestsLeft(int asked);

    // The request went out (or was tried): later clicks do nothing.
    bool m_bRequested = false;
};
