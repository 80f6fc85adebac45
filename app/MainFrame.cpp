#include "app/MainFrame.h"

#include "app/MainTableView.h"

IMPLEMENT_DYNCREATE(CMainFrame, CGameFrameWnd)

CMainTableView* CMainFrame::GetTablePane() const {
    if (!m_hTableView || CWnd::FromHandlePermanent(m_hTableView) != m_pTableView)
        return nullptr;
    return m_pTableView;
}

GameTablePane* CMainFrame::GetTableView() {
    return GetTablePane();
}

void CMainFrame::OnSkinApplied() {
    if (CMainTableView* table = GetTablePane())
        table->ReloadSkin();
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    CCreateContext context;
    if (pContext)
        context = *pContext;
    context.m_pNewViewClass = RUNTIME_CLASS(CMainTableView);
    m_pTableView = dynamic_cast<CMainTableView*>(CreateView(&context, AFX_IDW_PANE_FIRST));
    m_hTableView = m_pTableView ? m_pTableView->m_hWnd : nullptr;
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
    if (CMainTableView* table = GetTablePane())
        table->SendMessage(WM_GAME_ENTERED, 0, 0);
}
