/*
 * Turns a subclassed static into a link. PreSubclassWindow sets the notify style, takes the
 * tooltip text from the window text if none was set, rebuilds the font with the underline flag,
 * optionally fits the control to its text and creates a one-tool tooltip. Drawing goes through the
 * reflected CtlColor, which picks the link, visited or hover colour from m_bHover and m_bVisited.
 * Hover starts with a mouse capture on the first move and ends when a move falls outside the
 * client area or capture goes to another window.
 */
#include "client/HyperLinkStatic.h"

IMPLEMENT_DYNAMIC(CHyperLinkStatic, CStatic)

BEGIN_MESSAGE_MAP(CHyperLinkStatic, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {

// The id of the one tool, which covers the client area.
constexpr UINT_PTR kToolId = 1;

HFONT FontOf(HWND hWnd) {
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(hWnd, WM_GETFONT, 0, 0));
    // Without a font set, WM_GETFONT returns null, and the stock GUI font stands in so measuring
    // and copying still have one.
    return font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

std::string WindowTextOf(const CWnd& wnd) {
    // One extra byte holds the terminator GetWindowText writes; the string is then shrunk to the
    // count actually copied.
    std::string text(static_cast<size_t>(wnd.GetWindowTextLength()) + 1, '\0');
    text.resize(static_cast<size_t>(wnd.GetWindowText(text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

CHyperLinkStatic::CHyperLinkStatic() : m_crHover(::GetSysColor(COLOR_HIGHLIGHT)) {}

void CHyperLinkStatic::SetColors(COLORREF crLink, COLORREF crVisited, COLORREF crHover) {
    m_crLink = crLink;
    m_crVisited = crVisited;
    // The sentinel is resolved to the highlight colour now, so a later change of the system colour
    // is not followed.
    m_crHover = crHover == kSystemHighlight ? ::GetSysColor(COLOR_HIGHLIGHT) : crHover;
    if (GetSafeHwnd())
        Invalidate();
}

void CHyperLinkStatic::SetLinkCursor(HCURSOR hCursor) {
    m_hLinkCursor = hCursor;
}

void CHyperLinkStatic::SetUnderline(BOOL bUnderline, BOOL bRepaint) {
    // The flag is stored even without a window; PreSubclassWindow applies it when it rebuilds the
    // font.
    m_bUnderline = bUnderline ? 1 : 0;
    if (!GetSafeHwnd())
        return; // the font is made when the control is attached
    RecreateFont();
    if (bRepaint)
        Invalidate();
}

void CHyperLinkStatic::SetVisited(BOOL bVisited, BOOL bRepaint) {
    const int visited = bVisited ? 1 : 0;
    // An unchanged state returns without repainting.
    if (visited == m_bVisited)
        return;
    m_bVisited = visited;
    if (bRepaint && GetSafeHwnd())
        Invalidate();
}

COLORREF CHyperLinkStatic::CurrentColor() const {
    // Hover wins over visited: a visited link under the mouse shows m_crHover.
    if (m_bHover)
        return m_crHover;
    return m_bVisited ? m_crVisited : m_crLink;
}

void CHyperLinkStatic::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    // Without the notify style the static lets clicks through to its parent.
    ModifyStyle(0, SS_NOTIFY);
    if (m_strLink.empty())
        m_strLink = WindowTextOf(*this);
    // The font is rebuilt before FitToText so the text is measured in the underlined font, and
    // fitting comes before CreateToolTip so the tool rectangle matches the fitted size.
    RecreateFont();
    if (m_bFitToText)
        FitToText();
    if (!m_hLinkCursor)
        m_hLinkCursor = ::LoadCursor(nullptr, IDC_HAND);
    CreateToolTip();
}

void CHyperLinkStatic::RecreateFont() {
    LOGFONT font = {};
    // The control may be drawing with m_font: read it before it goes.
    ::GetObject(FontOf(m_hWnd), sizeof font, &font);
    font.lfUnderline = m_bUnderline ? TRUE : FALSE;
    CFont made;
    // On failure the control keeps its current font and m_font is left as it was.
    if (!made.CreateFontIndirect(&font))
        return;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(made)), FALSE);
    // The control switches to the new font before the old m_font is deleted, so it never holds a
    // deleted handle.
    m_font.DeleteObject();
    m_font.Attach(made.Detach());
}

void CHyperLinkStatic::CreateToolTip() {
    if (!m_toolTip.Create(this))
        return;
    CRect client;
    GetClientRect(&client);
    // The tool's rectangle is taken once; a later FitToText does not update it.
    m_toolTip.AddTool(this, m_strLink.c_str(), &client, kToolId);
    m_toolTip.Activate(TRUE);
}

CRect CHyperLinkStatic::FittedRect(const CRect& rcControl, SIZE text, DWORD dwStyle) {
    CRect rect = rcControl;
    if (dwStyle & SS_CENTERIMAGE) {
        // Example: a 30-pixel-high control at top 0 with 16-pixel text gets top 7 and bottom 23.
        rect.top = rcControl.top + (rcControl.Height() - text.cy) / 2;
        rect.bottom = rect.top + text.cy;
    } else {
        rect.bottom = rect.top + text.cy;
    }
    switch (dwStyle & SS_TYPEMASK) {
    case SS_CENTER:
        // Example: a control from 10 to 110 with 40-pixel text gets 40 to 80; SS_RIGHT would keep
        // right at 110 and give left 70.
        rect.left = rcControl.left + (rcControl.Width() - text.cx) / 2;
        rect.right = rect.left + text.cx;
        break;
    case SS_RIGHT:
        rect.left = rect.right - text.cx;
        break;
    default:
        rect.right = rect.left + text.cx;
        break;
    }
    return rect;
}

void CHyperLinkStatic::FitToText() {
    if (!GetSafeHwnd())
        return;
    const std::string text = WindowTextOf(*this);
    SIZE extent = {};
    {
        CClientDC dc(this);
        // The control's own font is selected for the measure, and the old object is restored
        // before the DC is released at the end of the block.
        const HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), FontOf(m_hWnd));
        ::GetTextExtentPoint32(dc.GetSafeHdc(), text.c_str(), static_cast<int>(text.size()), &extent);
        ::SelectObject(dc.GetSafeHdc(), old);
    }
    CRect rect;
    GetWindowRect(&rect);
    // SetWindowPos takes a child's position in its parent's client coordinates.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);
    rect = FittedRect(rect, extent, GetStyle());
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CHyperLinkStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The tooltip sees the mouse over the control before the control does.
    if (m_toolTip.GetSafeHwnd()) {
        MSG msg = {};
        msg.hwnd = m_hWnd;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        m_toolTip.RelayEvent(&msg);
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

HBRUSH CHyperLinkStatic::CtlColor(CDC* pDC, UINT) {
    ::SetTextColor(pDC->GetSafeHdc(), CurrentColor());
    ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
    // A null brush with transparent text leaves the parent's background showing behind the text.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CHyperLinkStatic::OnMouseMove(UINT nFlags, CPoint point) {
    CStatic::OnMouseMove(nFlags, point);
    if (!m_bHover) {
        m_bHover = 1;
        Invalidate();
        // Capturing keeps mouse moves arriving after the pointer leaves, which is how the leave
        // below is seen.
        SetCapture();
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        return;
    // m_bHover is cleared before ReleaseCapture, so the OnCaptureChanged that the release triggers
    // returns at once instead of invalidating again.
    m_bHover = 0;
    ::ReleaseCapture();
    // Erase and frame make the parent's background repaint under the transparent text.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

BOOL CHyperLinkStatic::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (!m_hLinkCursor)
        return CStatic::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_hLinkCursor);
    // Returning TRUE stops further cursor handling, so the class cursor does not replace the link
    // cursor.
    return TRUE;
}

void CHyperLinkStatic::OnCaptureChanged(CWnd* pWnd) {
    CStatic::OnCaptureChanged(pWnd);
    if (!m_bHover)
        return;
    m_bHover = 0;
    Invalidate();
}
