#pragma once
// CExitReplyPopup, the sliding popup in which a player answers another
// player's request to leave the running game: the requester's portrait,
// name and reason, and the links "同意" and "拒绝". The answer goes to the
// owner pane as WM_APP+3360 (wParam the requester's user id, lParam 1 agree
// or 0 refuse). Made with new; it deletes itself after sliding out.

#include "client/HyperLinkStatic.h"
#include "client/TrayPopupDlg.h"

class CExitReplyPopup : public CTrayPopupDlg {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT IDD = 275;
    static constexpr UINT kAnswerMessage = WM_APP + 3360;
    static constexpr int kPortraitId = 1096;
    static constexpr int kNameId = 1098;
    static constexpr int kAgreeId = 1099;
    static constexpr int kRefuseId = 1100;
    static constexpr int kReasonId = 1103;
    static constexpr UINT kDefaultPortraitBitmap = 162;
    static constexpr UINT kClickSound = 29010;
    static constexpr size_t kReasonField = 64;

    // reason: the 64-byte field of the notification (read up to its first
    // zero, never past the field).
    CExitReplyPopup(CWnd* owner, DWORD requester, const BYTE* reason);
    ~CExitReplyPopup() override = default;

    DWORD GetRequester() const { return m_dwRequester; }
    const std::string& GetReason() const { return m_strReason; }

protected:
    BOOL OnInitDialog() override;
    virtual void OnAgree();
    virtual void OnRefuse();

private:
    void LoadPortrait();
    // Both answers: the click, sliding out, the answer to the owner; only
    // while the popup is not yet going.
    void Answer(int agree);

    CWnd* m_pOwner = nullptr;
    DWORD m_dwRequester = 0;
    std::string m_strReason;
    CBitmap m_portrait;
    CHyperLinkStatic m_name;
    CHyperLinkStatic m_refuse;
    CHyperLinkStatic m_agree;
};
