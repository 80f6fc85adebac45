/*
 * Builds a control bar from a dialog template converted into a child's template, takes its default
 * size from the new window, and hands its placement to the frame's layout.
 */
#include "platform/classlib/DialogBar.h"

#include "platform/classlib/DialogTemplates.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID) {
    // A bar that already has a window, or has no parent, is refused before any template is looked
    // up.
    if (!pParentWnd || m_hWnd)
        return FALSE;
    const std::optional<platform::res::DialogTemplate> dialogTemplate =
        platform::classlib::ChildDialogTemplate(lpszTemplateName);
    if (!dialogTemplate)
        return FALSE;
    // Only the CBRS_ALL bits of nStyle are kept.
    m_dwStyle = nStyle & CBRS_ALL;
    if (!CreateDlgIndirect(&*dialogTemplate, pParentWnd))
        return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
    // The template's size is the bar's; its borders come on top of it.
    CRect rect;
    GetWindowRect(&rect);
    // The window's size right after creation becomes the default size used by the layout.
    m_sizeDefault = rect.Size();
    ModifyStyle(0, WS_CLIPSIBLINGS);
    // Placed by the frame's layout.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RecalcParentLayout();
    return TRUE;
}
