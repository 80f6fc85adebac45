#include "client/HtmlCtrl.h"

BOOL CHtmlCtrl::CreateFromStatic(UINT nID, CWnd* pParent) {
    CWnd* placeholder = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    if (!placeholder)
        return FALSE;
    RECT rect;
    placeholder->GetWindowRect(&rect);
    pParent->ScreenToClient(&rect);
    if (!placeholder->DestroyWindow())
        return FALSE;
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pParent, nID, nullptr);
}

int CHtmlCtrl::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    // A control in a dialog: no frame to make it the active view.
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CHtmlCtrl::OnDestroy() {
    CWnd::OnDestroy();
}

void CHtmlCtrl::PostNcDestroy() {
    // The dialog or pane that holds the control owns the object.
}
