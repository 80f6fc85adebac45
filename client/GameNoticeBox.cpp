/*
 * Shows a modeless notice that shares the message box's init order, sizing slots, countdown and
 * key handling, and also centres itself on the main window. OK and Cancel call DestroyWindow
 * instead of ending a modal loop; OK first opens the link if one is set. PostNcDestroy then posts
 * WM_CLOSE to the main window and deletes the object, so the box has to live on the heap. No
 * member may be touched after anything that destroys the window.
 */
#include "client/GameNoticeBox.h"

#include "client/GameApp.h"
#include "platform/win.h"

CGameNoticeBox::CGameNoticeBox(CWnd* pParent) : CDialog(IDD, pParent) {}

void CGameNoticeBox::SetCaptions(LPCSTR ok, LPCSTR cancel) {
    // Null pointers are stored as empty strings, so later c_str() calls always have a string to
    // read.
    m_strOkCaption = ok ? ok : "";
    m_strCancelCaption = cancel ? cancel : "";
}

void CGameNoticeBox::SetLink(LPCSTR url, BOOL sign) {
    m_strLinkUrl = url ? url : "";
    m_bLinkSign = sign;
}

void CGameNoticeBox::SetCountdown(int seconds) {
    // SetCountdown(0) or a negative value leaves m_nCountdown unchanged, so a notice always keeps
    // its countdown.
    if (seconds > 0)
        m_nCountdown = seconds;
}

BOOL CGameNoticeBox::CreateNotice(CWnd* pParent) {
    if (!Create(IDD, pParent))
        return FALSE;
    // Create makes the window but does not show it, so it is shown here.
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CGameNoticeBox::OnInitDialog() {
    CDialog::OnInitDialog();
    if (GameBoxLayout::StyleDisablesCancel(m_nStyle))
        DisableCancel();
    GameBoxLayout::ShowContent(*this, m_nStyle, m_strText, m_strOkCaption, m_strCancelCaption, m_nCountdown);
    m_nTimer = GameBoxLayout::StartCountdown(*this, m_nCountdown);
    FitText();
    GrowHeight();
    GrowWidth();
    ApplySingleButton();
    const BOOL defaultFocus = GameBoxLayout::FocusAndAnnounce(*this, m_bFocusOk);
    // The box is centred only after the sizing slots have run, so the final size is used. It is
    // centred only when the main window exists, has a window handle and is not this box.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd && main != this)
        CenterWindow(main);
    return defaultFocus;
}

void CGameNoticeBox::DisableCancel() {
    GameBoxLayout::DisableCancel(*this);
}

void CGameNoticeBox::FitText() {
    if (m_nExtraWidth == 0 && m_nExtraHeight == 0)
        m_nExtraHeight = GameBoxLayout::MeasureExtraHeight(*this, m_strText);
}

void CGameNoticeBox::GrowHeight() {
    GameBoxLayout::GrowHeight(*this, m_nExtraHeight);
}

void CGameNoticeBox::GrowWidth() {
    GameBoxLayout::GrowWidth(*this, m_nExtraWidth);
}

void CGameNoticeBox::ApplySingleButton() {
    if (m_bSingleButton)
        GameBoxLayout::ApplySingleButton(*this);
}

BOOL CGameNoticeBox::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && m_hWnd && GameBoxLayout::IsOkKey(*pMsg, m_hWnd)) {
        OnOK();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CGameNoticeBox::OnOK() {
    if (!m_strLinkUrl.empty())
        OpenLink();
    // DestroyWindow leads on to OnDestroy and then PostNcDestroy, which deletes this object, so
    // nothing may follow it here.
    DestroyWindow();
}

void CGameNoticeBox::OnCancel() {
    DestroyWindow();
}

void CGameNoticeBox::OpenLink() {
    CGameApp* app = CGameApp::GetApp();
    // Without an app object, the unsigned URL is used as given.
    const std::string url = app ? app->GetSignedUrl(m_strLinkUrl.c_str(), m_bLinkSign) : m_strLinkUrl;
    const HINSTANCE browser = ::ShellExecute(nullptr, "open", "iexplore", url.c_str(), nullptr, SW_SHOWNORMAL);
    // ShellExecute returns a value above 32 on success. If the browser cannot be started, the URL
    // is opened as a document by whatever handler is registered for it.
    if (reinterpret_cast<INT_PTR>(browser) <= 32)
        ::ShellExecute(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CGameNoticeBox::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != GameBoxLayout::kCountdownTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    const int answer = GameBoxLayout::CountdownTick(*this, m_nCountdown);
    if (!answer)
        return;
    KillTimer(GameBoxLayout::kCountdownTimer);
    // OnOK and OnCancel destroy and delete the box, so the timer is stopped first and the method
    // returns right after them.
    m_nTimer = 0;
    if (answer == IDOK)
        OnOK();
    else
        OnCancel();
}

void CGameNoticeBox::OnDestroy() {
    if (m_nTimer) {
        KillTimer(GameBoxLayout::kCountdownTimer);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
}

void CGameNoticeBox::PostNcDestroy() {
    // A notice tells of something that ends the game: its going closes the
    // game's main window.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd && main != this)
        ::PostMessage(main->m_hWnd, WM_CLOSE, 0, 0);
    // This must stay the last statement, because the object no longer exists once it runs.
    delete this;
}

HBRUSH CGameNoticeBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Only the text colour changes; the brush from CDialog is returned as it is.
    GameBoxLayout::ColorText(pDC, pWnd, m_crText);
    return brush;
}
