#pragma once
// CPlayerCardPopup, the sliding popup that asks the player whether a
// looker-on may see the hand: portrait, name, "同意" and "拒绝". The answer
// goes to the owner view as WM_PLAYER_CARD_ANSWER; closing by timeout
// answers nothing.

#include "client/HyperLinkStatic.h"
#include "client/TrayPopupDlg.h"

// To the owner view: wParam the asking user's id, lParam 1 agreed, 0 refused.
constexpr UINT WM_PLAYER_CARD_ANSWER = WM_APP + 1658;

class CPlayerCardPopup : public CTrayPopupDlg {
public:
    enum { IDD = 148 };
    static constexpr int kNameId = 1015;
    static constexpr int kPortraitId = 1016;
    static constexpr int kAgreeId = 1017;
    static constexpr int kRefuseId = 1018;
    static constexpr UINT kDefaultPortrait = 162;
    static constexpr UINT kAnswerSound = 29010;

    explicit CPlayerCardPopup(CWnd* pOwnerView);
    ~CPlayerCardPopup() override;

    void SetUserId(int userId) { m_nUserId = userId; }
    int GetUserId() const { return m_nUserId; }

    // The question of every open popup of the view is void (the hand it was
    // asked in is over): they take no more answers and slide out.
    static void WithdrawAll(const CWnd* pOwnerView);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Clicks and keys do not end the popup; only an answer or the timeout.
    void OnOK() override {}
    void OnCancel() override {}
    // The portrait of the user, or the built-in one.
    virtual void ShowPortrait();
    virtual void Answer(BOOL agree);

    CWnd* m_pOwnerView = nullptr;
    // The owner's window, which the answer goes to: the popup may outlive
    // the pane (the frame closing while it shows), and a handle of a window
    // that is gone is only refused, never read.
    HWND m_hOwnerView = nullptr;
    CBitmap m_bmpDefault;
    int m_nUserId = 0;
    CHyperLinkStatic m_stcName;
    CHyperLinkStatic m_stcRefuse;
    CHyperLinkStatic m_stcAgree;

private:
    HBITMAP m_hPortrait = nullptr; // loaded from the file, owned
    // The player answers once; a second click while the popup slides out
    // would otherwise send a second, contrary answer.
    BOOL m_bAnswered = FALSE;
};
