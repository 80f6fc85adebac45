/*
 * Paints the whole client area white on each erase and reports the background as erased.
 */
#include "app/MJChatView2.h"

IMPLEMENT_DYNCREATE(CMJChatView2, CGameFormView)

BOOL CMJChatView2::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    ::FillSolidRect(pDC->m_hDC, &client, RGB(255, 255, 255));
    return TRUE;
}
