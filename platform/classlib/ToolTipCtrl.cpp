/*
 * Wraps a tooltip control. Create makes a topmost popup owned by the parent window. Each tool
 * method builds a TOOLINFO with ToolOf and sends the matching TTM_ message. A tool is named by a
 * window and an id, and id 0 names the window itself by its handle. The remaining methods pass
 * settings, queries and relayed messages straight to the control.
 */
#include "platform/classlib/ToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr);
}

// With id 0 and a window, the tool's id becomes the window handle and TTF_IDISHWND is set;
// otherwise the id stays as given. DelTool, SetToolRect and UpdateTipText reach the tool named
// this way.
TOOLINFO CToolTipCtrl::ToolOf(CWnd* pWnd, UINT_PTR nIDTool) const {
    TOOLINFO info;
    info.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    info.uId = nIDTool;
    if (nIDTool == 0 && pWnd) {
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
    }
    return info;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    if (!pWnd)
        return FALSE;
    TOOLINFO info = ToolOf(pWnd, nIDTool);
    if (lpRectTool) {
        // A rectangle of the window: the tool is that part only.
        info.uFlags &= ~static_cast<UINT>(TTF_IDISHWND);
        info.uId = nIDTool;
        info.rect = *lpRectTool;
    } else if (nIDTool != 0) {
        pWnd->GetClientRect(&info.rect);
    }
    info.lpszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(::SendMessage(m_hWnd, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO info = ToolOf(pWnd, nIDTool);
    ::SendMessage(m_hWnd, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
    TOOLINFO info = ToolOf(pWnd, nIDTool);
    if (lpRect)
        info.rect = *lpRect;
    ::SendMessage(m_hWnd, TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO info = ToolOf(pWnd, nIDTool);
    info.lpszText = const_cast<LPSTR>(lpszText);
    ::SendMessage(m_hWnd, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) {
    // Does nothing without a message or before the control window exists.
    if (lpMsg && m_hWnd)
        ::SendMessage(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}

void CToolTipCtrl::Activate(BOOL bActivate) {
    ::SendMessage(m_hWnd, TTM_ACTIVATE, static_cast<WPARAM>(bActivate), 0);
}

// TTDT_AUTOMATIC sets one delay and derives the other delays from it.
void CToolTipCtrl::SetDelayTime(UINT nDelay) {
    ::SendMessage(m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay));
}

// The time goes in the low word of the parameter, with the high word zero.
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
    ::SendMessage(m_hWnd, TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0));
}

int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const {
    return static_cast<int>(::SendMessage(m_hWnd, TTM_GETDELAYTIME, dwDuration, 0));
}

// Returns the previous maximum width.
int CToolTipCtrl::SetMaxTipWidth(int iWidth) {
    return static_cast<int>(::SendMessage(m_hWnd, TTM_SETMAXTIPWIDTH, 0, iWidth));
}

void CToolTipCtrl::SetTipBkColor(COLORREF clr) {
    ::SendMessage(m_hWnd, TTM_SETTIPBKCOLOR, clr, 0);
}

void CToolTipCtrl::SetTipTextColor(COLORREF clr) {
    ::SendMessage(m_hWnd, TTM_SETTIPTEXTCOLOR, clr, 0);
}

int CToolTipCtrl::GetToolCount() const {
    return static_cast<int>(::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0));
}

void CToolTipCtrl::Pop() {
    ::SendMessage(m_hWnd, TTM_POP, 0, 0);
}

void CToolTipCtrl::Update() {
    ::SendMessage(m_hWnd, TTM_UPDATE, 0, 0);
}
