/*
 * Builds a view from a child dialog template. Create lets PreCreateWindow settle the style, makes
 * the dialog from the template under the parent, then applies the border and client-edge bits
 * again, sets the id, takes the dialog's window size as the scroll size and moves the window to
 * the requested rectangle. PreTranslateMessage hands keyboard messages for the view or its
 * descendants to the dialog manager.
 */
#include "platform/classlib/FormView.h"

#include "platform/classlib/DialogTemplates.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/user/Dialog.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)) {}

CFormView::CFormView(LPCSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {}

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext) {
    // The view's own style rules (WS_BORDER becomes a sunken edge).
    CREATESTRUCT cs;
    // WS_CHILD is always added. The style PreCreateWindow settles in cs is applied only after the
    // dialog exists.
    cs.style = static_cast<LONG>(dwStyle | WS_CHILD);
    cs.lpszClass = "";  // the dialog's class; only the style matters here
    PreCreateWindow(cs);
    const std::optional<platform::res::DialogTemplate> dialogTemplate = platform::classlib::ChildDialogTemplate(m_lpszTemplateName);
    // Without a template or a parent no window is made, so PostNcDestroy runs here as it would
    // after a failed creation.
    if (!dialogTemplate || !pParentWnd) {
        PostNcDestroy();
        return FALSE;
    }
    // CView::OnCreate joins the document from here while the dialog is made.
    m_pCreateContext = pContext;
    if (!CreateDlgIndirect(&*dialogTemplate, pParentWnd))
        return FALSE;  // the object is gone
    // The context is needed only while the dialog is being made, so it is cleared once the dialog
    // exists.
    m_pCreateContext = nullptr;

    // Only WS_BORDER and WS_CAPTION change: both are removed, then each is set again if
    // PreCreateWindow's style has it.
    ModifyStyle(WS_BORDER | WS_CAPTION, static_cast<DWORD>(cs.style) & (WS_BORDER | WS_CAPTION));
    ModifyStyleEx(WS_EX_CLIENTEDGE, cs.dwExStyle & WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    ::SetWindowLongPtr(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
    CRect templateRect;
    GetWindowRect(&templateRect);
    // The scroll size is the dialog's window size before it is moved. For example, a 300 by 200
    // pixel dialog gives a 300 by 200 scroll size in MM_TEXT units.
    SetScrollSizes(MM_TEXT, templateRect.Size());
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_NORMAL);
    return TRUE;
}

void CFormView::OnDraw(CDC*) {}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
    // Messages other than keyboard messages, and keys for windows outside the view, are left to
    // normal dispatch.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    return ::IsDialogMessage(m_hWnd, pMsg);
}
