#include "client/GameFormView.h"

#include "client/GameApp.h"

IMPLEMENT_DYNAMIC(CGameFormView, CFormView)

CGameFormView::CGameFormView(UINT nIDTemplate) : CFormView(nIDTemplate) {}

void CGameFormView::ShowPane(int nCmdShow) {
    // The skin library must let go of the window's look before it vanishes.
    if (nCmdShow == SW_HIDE)
        SkinBeforeHide(m_hWnd);
    ShowWindow(nCmdShow);
}

void CGameFormView::Redraw() {
    Invalidate(TRUE);
    UpdateWindow();
}

CGameApp* CGameFormView::GetApp() {
    return CGameApp::GetApp();
}

int CGameFormView::UpdateClientSize(UINT, int cx, int cy) {
    // A minimised frame sends a zero size; the pane keeps its last layout.
    if (cx == 0 || cy == 0)
        return 0;
    if (cx == m_nClientWidth && cy == m_nClientHeight)
        return 0;
    m_nClientWidth = cx;
    m_nClientHeight = cy;
    return 1;
}

void CGameFormView::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
    CFormView::OnWindowPosChanging(lpwndpos);
    // Each pane covers its neighbours' edges by one pixel, so the splitter's
    // borders vanish under the panes. A place or size the caller keeps
    // (SWP_NOMOVE, SWP_NOSIZE) stays as it is: growing it would widen the
    // pane on every show.
    if (!(lpwndpos->flags & SWP_NOMOVE)) {
        lpwndpos->x -= 1;
        lpwndpos->y -= 1;
    }
    if (!(lpwndpos->flags & SWP_NOSIZE)) {
        lpwndpos->cx += 2;
        lpwndpos->cy += 2;
    }
}

BOOL CGameFormView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CGameFormView::OnSize(UINT nType, int cx, int cy) {
    UpdateClientSize(nType, cx, cy);
}
