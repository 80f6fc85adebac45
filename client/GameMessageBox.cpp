/*
 * Runs a modal game message box whose layout work is all handed to GameBoxLayout, while the class
 * keeps the state that the setters fill before the dialog runs. OnInitDialog works in a fixed
 * order: it disables Cancel if the style asks for it, shows the content, starts the countdown,
 * runs the overridable sizing slots and sets focus last. The countdown timer's id is kept in
 * m_nTimer. The timer is stopped either when a tick produces an answer or when the window is
 * destroyed. Enter and Space are caught before the dialog's own key handling sees them.
 */
#include "client/GameMessageBox.h"

#include "client/GameApp.h"

CGameMessageBox::CGameMessageBox(CWnd* pParent, UINT nIDTemplate) : CDialog(nIDTemplate, pParent) {}

BOOL CGameMessageBox::OnInitDialog() {
    CDialog::OnInitDialog();
    if (GameBoxLayout::StyleDisablesCancel(m_nStyle))
        DisableCancel();
    GameBoxLayout::ShowContent(*this, m_nStyle, m_strText, m_strOkCaption, m_strCancelCaption, m_nCountdown);
    // A nonzero id left in m_nTimer is what tells OnDestroy that a timer still has to be killed.
    m_nTimer = GameBoxLayout::StartCountdown(*this, m_nCountdown);
    // FitText must run before GrowHeight, because it may fill the m_nExtraHeight that GrowHeight
    // applies.
    FitText();
    GrowHeight();
    GrowWidth();
    ApplySingleButton();
    return GameBoxLayout::FocusAndAnnounce(*this, m_bFocusOk);
}

void CGameMessageBox::DisableCancel() {
    GameBoxLayout::DisableCancel(*this);
}

void CGameMessageBox::FitText() {
    // The text is measured only when the caller set neither extra size; for example,
    // SetExtraWidth(40) leaves the height at 0 and the text is not measured.
    if (m_nExtraWidth == 0 && m_nExtraHeight == 0)
        m_nExtraHeight = GameBoxLayout::MeasureExtraHeight(*this, m_strText);
}

void CGameMessageBox::GrowHeight() {
    GameBoxLayout::GrowHeight(*this, m_nExtraHeight);
}

void CGameMessageBox::GrowWidth() {
    GameBoxLayout::GrowWidth(*this, m_nExtraWidth);
}

void CGameMessageBox::ApplySingleButton() {
    if (m_bSingleButton)
        GameBoxLayout::ApplySingleButton(*this);
}

BOOL CGameMessageBox::PreTranslateMessage(MSG* pMsg) {
    // A key that counts as OK calls OnOK, and returning TRUE keeps the message from reaching the
    // dialog's own handling.
    if (pMsg && m_hWnd && GameBoxLayout::IsOkKey(*pMsg, m_hWnd)) {
        OnOK();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CGameMessageBox::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != GameBoxLayout::kCountdownTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    const int answer = GameBoxLayout::CountdownTick(*this, m_nCountdown);
    // Zero means the countdown is still running, so the dialog keeps waiting.
    if (!answer)
        return;
    // The box answers for the player; the timer must not tick again while
    // the answer ends the dialog.
    KillTimer(GameBoxLayout::kCountdownTimer);
    // Clearing the id stops OnDestroy from killing the same timer a second time.
    m_nTimer = 0;
    if (answer == IDOK)
        OnOK();
    else
        OnCancel();
}

void CGameMessageBox::OnDestroy() {
    if (m_nTimer) {
        KillTimer(GameBoxLayout::kCountdownTimer);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
}

HBRUSH CGameMessageBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The base brush is returned unchanged; only the text colour of the control is set.
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    GameBoxLayout::ColorText(pDC, pWnd, m_crText);
    return brush;
}
