/*
 * Lays out and paints a control bar. GetBorders turns the CBRS_BORDER_ bits into pixel widths, and
 * CalcFixedLayout adds them to the default size. TakeFrameSpace then cuts the bar's strip from the
 * frame's remaining client rectangle. WindowProc keeps the borders in the non-client area and
 * paints them there. Commands the bar's own map leaves alone go on to the parent frame, except
 * reflected ones.
 */
#include "platform/classlib/ControlBar.h"

#include <algorithm>

#include "platform/classlib/FrameWnd.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/SystemMetrics.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

namespace {
// Width of one border: an etched line, dark then light.
constexpr int kBorder = 2;
} // namespace

// Example: CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM gives (0, 2, 0, 2).
CRect CControlBar::GetBorders() const {
    return CRect((m_dwStyle & CBRS_BORDER_LEFT) ? kBorder : 0, (m_dwStyle & CBRS_BORDER_TOP) ? kBorder : 0,
                 (m_dwStyle & CBRS_BORDER_RIGHT) ? kBorder : 0, (m_dwStyle & CBRS_BORDER_BOTTOM) ? kBorder : 0);
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    const CRect borders = GetBorders();
    CSize size(m_sizeDefault.cx + borders.left + borders.right, m_sizeDefault.cy + borders.top + borders.bottom);
    // The stretched length is set to 32767 so that TakeFrameSpace's clipping to the space left,
    // not this value, decides it.
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CRect CControlBar::TakeFrameSpace(CRect& rest) {
    // A bar with no alignment bit counts as horizontal and, through the final else, is docked at
    // the top.
    const bool horizontal = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0 ||
                            (m_dwStyle & CBRS_ALIGN_ANY) == 0;
    const CSize size = CalcFixedLayout(TRUE, horizontal ? TRUE : FALSE);
    CRect bar = rest;
    if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        // Example: rest (0, 0, 400, 300), bottom aligned, height 28 gives bar.top 272 and
        // rest.bottom 272; max keeps a bar taller than rest from reaching above rest.top.
        bar.top = std::max(rest.top, rest.bottom - size.cy);
        rest.bottom = bar.top;
    } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
        bar.right = std::min(rest.right, rest.left + size.cx);
        rest.left = bar.right;
    } else if (m_dwStyle & CBRS_ALIGN_RIGHT) {
        bar.left = std::max(rest.left, rest.right - size.cx);
        rest.right = bar.left;
    } else {
        bar.bottom = std::min(rest.bottom, rest.top + size.cy);
        rest.top = bar.bottom;
    }
    return bar;
}

BOOL CControlBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The bar's own map, through CWnd, gets the first chance.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // A reflected code belongs to the control alone.
    const UINT source = HIWORD(static_cast<DWORD>(nCode));
    if (source == WM_REFLECT_BASE + WM_COMMAND || source == WM_REFLECT_BASE + WM_NOTIFY)
        return FALSE;
    // With no parent frame the command stays unhandled.
    CFrameWnd* frame = GetParentFrame();
    return frame && frame->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CControlBar::RecalcParentLayout() {
    // Only a frame's own object lays the bar out: a parent without one needs
    // no temporary object.
    CWnd* parent = FromHandlePermanent(::GetParent(m_hWnd));
    if (parent && parent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        static_cast<CFrameWnd*>(parent)->RecalcLayout();
}

void CControlBar::DrawBorders() {
    const CRect borders = GetBorders();
    // With no border bits nothing is drawn and no context is taken.
    if (borders.left + borders.top + borders.right + borders.bottom == 0)
        return;
    CRect window;
    GetWindowRect(&window);
    // Window DC coordinates start at the window's top left, so the screen rectangle is moved to
    // the origin.
    window.OffsetRect(-window.left, -window.top);
    const HDC dc = ::GetWindowDC(m_hWnd);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (borders.top) {
        ::FillSolidRect(dc, window.left, window.top, window.Width(), 1, shadow);
        ::FillSolidRect(dc, window.left, window.top + 1, window.Width(), 1, light);
    }
    // Bottom and right borders take the last two pixel rows or columns, shadow then light, as the
    // top and left take the first two.
    if (borders.bottom) {
        ::FillSolidRect(dc, window.left, window.bottom - 2, window.Width(), 1, shadow);
        ::FillSolidRect(dc, window.left, window.bottom - 1, window.Width(), 1, light);
    }
    if (borders.left) {
        ::FillSolidRect(dc, window.left, window.top, 1, window.Height(), shadow);
        ::FillSolidRect(dc, window.left + 1, window.top, 1, window.Height(), light);
    }
    if (borders.right) {
        ::FillSolidRect(dc, window.right - 2, window.top, 1, window.Height(), shadow);
        ::FillSolidRect(dc, window.right - 1, window.top, 1, window.Height(), light);
    }
    ::ReleaseDC(m_hWnd, dc);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCALCSIZE: {
        // The borders lie outside the client area, so the controls keep
        // their template places.
        RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        const CRect borders = GetBorders();
        rect->left += borders.left;
        rect->top += borders.top;
        // max keeps the client rectangle from turning inside out when the window is smaller than
        // its borders.
        rect->right = std::max(rect->left, rect->right - borders.right);
        rect->bottom = std::max(rect->top, rect->bottom - borders.bottom);
        return 0;
    }
    case WM_NCPAINT:
        // Returns without calling CWnd::WindowProc, so the default non-client painting does not
        // run for this bar.
        DrawBorders();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
