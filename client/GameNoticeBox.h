#pragma once
// CGameNoticeBox, the client's modeless notice of a fatal event: the message
// box's look and countdown, an optional web link that OK opens, and when it
// goes it closes the game's main window and deletes itself. Made with new
// and Create; never on the stack.

#include <string>

#include "client/GameBoxLayout.h"
#include "platform/classlib.h"

class CGameNoticeBox : public CDialog {
public:
    enum { IDD = 143 };

    explicit CGameNoticeBox(CWnd* pParent = nullptr);

    void SetText(LPCSTR text) { m_strText = text ? text : ""; }
    void SetCaptions(LPCSTR ok, LPCSTR cancel);
    void SetLink(LPCSTR url, BOOL sign);
    void SetStyle(UINT style) { m_nStyle = style; }
    // Ignored unless above 0.
    void SetCountdown(int seconds);
    void SetExtraHeight(int h) { m_nExtraHeight = h; }
    int GetCountdown() const { return m_nCountdown; }

    // Creates the box from its template and shows it. FALSE when it cannot
    // be made: the box has then deleted itself.
    BOOL CreateNotice(CWnd* pParent = nullptr);

    // ---- Slots after CDialog's, in order ----
    virtual void DisableCancel();
    virtual void FitText();
    virtual void GrowHeight();
    virtual void GrowWidth();
    virtual void ApplySingleButton();
    // ---- end of slots ----

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    // OK opens the link when there is one; both buttons destroy the box.
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    // Opens the signed link in the browser.
    virtual void OpenLink();

    std::string m_strOkCaption;
    std::string m_strCancelCaption;
    std::string m_strText;
    std::string m_strLinkUrl;
    BOOL m_bFocusOk = FALSE;
    BOOL m_bSingleButton = FALSE;
    BOOL m_bLinkSign = FALSE;
    int m_nExtraHeight = 0;
    int m_nExtraWidth = 0;
    int m_nCountdown = GameBoxLayout::kDefaultCountdown;
    COLORREF m_crText = 0;
    UINT_PTR m_nTimer = 0;
    UINT m_nStyle = 0;
};
