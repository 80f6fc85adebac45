#pragma once
// CPlayerView, the product's player list: it also asks the player, in a
// popup, to answer another player's exit request and sends the answer.

#include "app/MJGamePlayerView.h"

// From the exit popup: wParam the requester's user id, lParam 1 agree / 0 refuse.
constexpr UINT WM_EXIT_REPLY = WM_APP + 3360;

class CPlayerView : public CMJGamePlayerView {
    DECLARE_DYNCREATE(CPlayerView)
public:
    static constexpr UINT kExitRequestSound = 29015;
    static constexpr UINT kExitPopupTemplate = 275;
    static constexpr COLORREF kExitPopupColor = 0x808000;
    static constexpr int kExitPopupWidth = 200;
    static constexpr int kExitPopupHeight = 105;
    static constexpr int kExitPopupMargin = 10;
    static constexpr int kExitPopupSeconds = 30;
    static constexpr COLORREF kExitAnswerColor = 0x2C5858;

    CPlayerView() = default;

    // Opens the popup asking to agree to the requester's exit; reason is 64
    // bytes, not necessarily terminated.
    void ShowExitRequest(DWORD requester, const BYTE* reason);

protected:
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void OnExitReply(DWORD requester, BOOL agree);
};
