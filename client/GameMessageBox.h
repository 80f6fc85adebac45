#pragma once
// CGameMessageBox, the client's modal question: an icon by style, the text
// (the box grows to hold it), OK and Cancel with the caller's captions, and a
// countdown that answers by itself when it reaches 0. A countdown of 0 or
// less means none: the box waits for the player. Enter and Space act as OK.

#include <string>

#include "client/GameBoxLayout.h"
#include "platform/classlib.h"

class CGameMessageBox : public CDialog {
public:
    enum { IDD = 143 };

    explicit CGameMessageBox(CWnd* pParent = nullptr, UINT nIDTemplate = IDD);

    void SetStyle(UINT style) { m_nStyle = style; }
    void SetFocusOk(BOOL focus) { m_bFocusOk = focus; }
    void SetSingleButton(BOOL single) { m_bSingleButton = single; }
    void SetExtraHeight(int h) { m_nExtraHeight = h; }
    void SetExtraWidth(int w) { m_nExtraWidth = w; }
    void SetTextColor(COLORREF color) { m_crText = color; }
    void SetCountdown(int seconds) { m_nCountdown = seconds; }
    int GetCountdown() const { return m_nCountdown; }

    // ---- Slots after CDialog's, in order ----
    virtual void DisableCancel();
    // Sets the extra height from the text when no extra size was given.
    virtual void FitText();
    virtual void GrowHeight();
    virtual void GrowWidth();
    virtual void ApplySingleButton();
    // ---- end of slots ----

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Empty captions keep the template's "确定" and "取消".
    std::string m_strOkCaption;
    std::string m_strCancelCaption;
    std::string m_strText;

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    BOOL m_bFocusOk = FALSE;
    BOOL m_bSingleButton = FALSE;
    int m_nExtraHeight = 0;
    int m_nExtraWidth = 0;
    int m_nCountdown = GameBoxLayout::kDefaultCountdown;
    COLORREF m_crText = 0;
    UINT_PTR m_nTimer = 0;
    UINT m_nStyle = 0;
};
