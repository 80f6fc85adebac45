#include "app/MainFrame.h"

#include "app/MainTableView.h"

IMPLEMENT_DYNCREATE(CMainFrame, CGameFrameWnd)

GameTablePane* CMainFrame::GetTableView() {
    return m_pTableView && m_pTableView->m_hWnd ? m_pTableView : nullptr;
}

void CMainFrame::OnSkinApplied() {
    if (m_pTableView && m_pTableView->m_hWnd)
        m_pTableView->ReloadSkin();
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    CCreateContext context;
    if (pContext)
        context = *pContext;
    context.m_pNewViewClass = RUNTIME_CLASS(CMainTableView);
    m_pTableView = dynamic_cast<CMainTableView*>(CreateView(&context, AFX_IDW_PANE_FIRST));
    return m_pTableView ? TRUE : FALSE;
}

BOOL CMainFrame::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_GAME_ENTERED) {
        OnEntered();
        *pResult = 0;
        return TRUE;
    }
    return CGameFrameWnd::OnUserMessage(message, wParam, lParam, pResult);
}

void CMainFrame::OnEntered() {
    if (m_pTableView && m_pTableView->m_hWnd)
        m_pTableView->SendMessage(WM_GAME_ENTERED, 0, 0);
}
