/*
 * Makes the popups that slide up from the bottom of the work area. The constructor places a popup
 * by the number already open, and Popup creates it with zero height and starts the 20 ms slide
 * timer. Each tick moves the top 5 pixels until full height, then the show timer starts BeginHide,
 * which slides it down. At zero height the window is destroyed, and PostNcDestroy lowers the count
 * and deletes the object. The four hooks share process-wide flags.
 */
#include "client/TrayPopupDlg.h"

#include <algorithm>

#include "client/GameBoxLayout.h"

namespace {

// Popups whose window exists; only the user-interface thread opens them.
int g_openPopups = 0;

// The hooks' process-wide flags: each hook runs once in the process's life.
struct HookFlags {
    bool slideOutTwoThirds = false;
    bool slideInHalf = false;
    bool slideInDone = false;
    bool slideOutHalf = false;
};
// The flags are shared by all popups, so a hook fired by one popup never fires for a later one
// until ResetHookFlags.
HookFlags g_hooks;

// Runs a hook the first time only.
template <typename Hook>
void RunOnce(bool& flag, Hook hook) {
    if (flag)
        return;
    // The flag is set before the hook runs, so a hook that comes back here does not run again.
    flag = true;
    hook();
}

} // namespace

CTrayPopupDlg::CTrayPopupDlg() {
    RECT area{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    m_rcWorkArea = area;
    // For example, with a work-area right of 1920 and two popups open, left is 1920 - 20 - 250 =
    // 1650.
    m_nLeft = m_rcWorkArea.right - kStackShift * g_openPopups - kRightMargin;
    // RaiseBottom may lift this later, but it must do so before Popup.
    m_nBottom = m_rcWorkArea.bottom;
}

CTrayPopupDlg::~CTrayPopupDlg() = default;

int CTrayPopupDlg::OpenCount() {
    return g_openPopups;
}

void CTrayPopupDlg::ResetHookFlags() {
    g_hooks = HookFlags();
}

void CTrayPopupDlg::SetSize(int width, int height) {
    m_nWidth = width;
    m_nHeight = height;
}

BOOL CTrayPopupDlg::Popup(UINT nIDTemplate, CWnd* pKeepInFront, CWnd*) {
    // The rectangle starts with zero height at the bottom, so the popup grows into view.
    m_rcWindow = CRect(m_nLeft, m_nBottom, m_nLeft + m_nWidth, m_nBottom);
    m_painter.m_nDirection = CGradientPainter::kTop;
    m_painter.SetColors(3, m_crEdge, m_crEdge, m_crBack);
    if (!Create(nIDTemplate, nullptr))
        return FALSE;
    if (pKeepInFront && ::IsWindow(pKeepInFront->m_hWnd))
        pKeepInFront->SetForegroundWindow();
    m_bSlidingIn = 1;
    SetTimer(kSlideTimer, kSlideMs, nullptr);
    // The count only covers popups whose window was created; m_bCounted lets PostNcDestroy undo
    // exactly this.
    ++g_openPopups;
    m_bCounted = TRUE;
    return TRUE;
}

void CTrayPopupDlg::BeginHide() {
    if (!m_hWnd)
        return;
    // Killing the show timer keeps it from calling BeginHide again. A hide during the slide-in
    // reverses from the current top.
    KillTimer(kShowTimer);
    m_bSlidingIn = 0;
    SetTimer(kSlideTimer, kSlideMs, nullptr);
}

void CTrayPopupDlg::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
    case kSlideTimer:
        if (m_bSlidingIn)
            SlideInStep();
        else
            SlideOutStep();
        break;
    case kShowTimer:
        BeginHide();
        break;
    default:
        CDialog::OnTimer(nIDEvent);
        break;
    }
}

void CTrayPopupDlg::SlideInStep() {
    // For example, a bottom of 1040 and a height of 120 give a shownTop of 920, reached in 24
    // ticks of 5 pixels. The half hook fires once the top is at 980 or above that.
    const int shownTop = m_nBottom - m_nHeight;
    if (m_rcWindow.top <= shownTop) {
        KillTimer(kSlideTimer);
        // A negative show time is clamped to 0.
        SetTimer(kShowTimer, static_cast<UINT>(std::max(m_nShowTime, 0)), nullptr);
        RunOnce(g_hooks.slideInDone, [this] { OnSlideInDone(); });
        return;
    }
    // The clamp makes the last step land exactly on full height.
    m_rcWindow.top = std::max(m_rcWindow.top - kSlideStep, shownTop);
    if (m_nBottom - m_rcWindow.top >= m_nHeight / 2)
        RunOnce(g_hooks.slideInHalf, [this] { OnSlideInHalf(); });
    PlaceWindow();
}

void CTrayPopupDlg::SlideOutStep() {
    m_rcWindow.top = std::min(m_rcWindow.top + kSlideStep, static_cast<int>(m_rcWindow.bottom));
    if (m_rcWindow.top >= m_rcWindow.bottom) {
        KillTimer(kSlideTimer);
        // Nothing may touch members after this, because the object is already deleted.
        DestroyWindow(); // deletes this
        return;
    }
    // How far the popup has gone down from where it was fully shown.
    const int gone = m_rcWindow.top - (m_nBottom - m_nHeight);
    if (3 * gone >= 2 * m_nHeight)
        RunOnce(g_hooks.slideOutTwoThirds, [this] { OnSlideOutTwoThirds(); });
    if (2 * gone >= m_nHeight)
        RunOnce(g_hooks.slideOutHalf, [this] { OnSlideOutHalf(); });
    PlaceWindow();
}

void CTrayPopupDlg::PlaceWindow() {
    // SWP_NOACTIVATE keeps the popup from taking the focus from the window in front.
    SetWindowPos(nullptr, m_rcWindow.left, m_rcWindow.top, m_rcWindow.Width(), m_rcWindow.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CTrayPopupDlg::FillGradient(CDC& dc) {
    CRect client;
    GetClientRect(&client);
    m_painter.Paint(&dc, client, 0, -1, 0);
}

// Returning TRUE stops the default erase from painting over the gradient.
BOOL CTrayPopupDlg::OnEraseBkgnd(CDC* pDC) {
    if (pDC)
        FillGradient(*pDC);
    return TRUE;
}

void CTrayPopupDlg::OnPaint() {
    CPaintDC dc(this);
    FillGradient(dc);
}

HBRUSH CTrayPopupDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // A control that colours itself (a link) keeps its own colours.
    if (HBRUSH brush = GameBoxLayout::TransparentStaticOrLink(pDC, pWnd, nCtlColor))
        return brush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CTrayPopupDlg::PostNcDestroy() {
    // A popup whose Create failed was never counted, so the count is left alone.
    if (m_bCounted) {
        --g_openPopups;
        m_bCounted = FALSE;
    }
    // Deleting this is why a popup must be made with new.
    delete this;
}
