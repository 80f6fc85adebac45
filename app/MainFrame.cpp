#include "app/MainFrame.h"

#include "app/MainChatView.h"
#include "app/MainPlayerView.h"
#include "app/MainTableView.h"
#include "client/GameApp.h"
#include "client/SkinManager.h"

IMPLEMENT_DYNCREATE(CMainFrame, CGameFrameWnd)

template <class T>
T* CMainFrame::PaneRef<T>::Get() const {
    if (!hWnd || CWnd::FromHandlePermanent(hWnd) != pane)
        return nullptr;
    return pane;
}

template <class T>
void CMainFrame::PaneRef<T>::Set(CWnd* wnd) {
    pane = dynamic_cast<T*>(wnd);
    hWnd = pane ? pane->m_hWnd : nullptr;
}

CMainTableView* CMainFrame::GetTablePane() const {
    return m_tableView.Get();
}

CMainPlayerView* CMainFrame::GetPlayerPane() const {
    return m_playerView.Get();
}

CMainChatView* CMainFrame::GetChatPane() const {
    return m_chatView.Get();
}

GameTablePane* CMainFrame::GetTableView() {
    return GetTablePane();
}

GamePlayerPane* CMainFrame::GetPlayerView() {
    return GetPlayerPane();
}

GameChatPane* CMainFrame::GetChatView() {
    return GetChatPane();
}

void CMainFrame::ApplySkinToSplitters() {
    CGameApp* app = CGameApp::GetApp();
    CSkinManager* skin = app ? app->GetSkinManager() : nullptr;
    for (CMainSplitterWnd* splitter : {&m_wndSplitter, &m_wndSideSplitter}) {
        if (skin)
            splitter->SetBarSizes(skin->GetSplitterWidth(), skin->GetSplitterHeight());
        splitter->ReloadSkin();
    }
}

void CMainFrame::OnSkinApplied() {
    ApplySkinToSplitters();
    if (CMainTableView* table = GetTablePane())
        table->ReloadSkin();
    for (CWnd* pane : {static_cast<CWnd*>(GetPlayerPane()), static_cast<CWnd*>(GetChatPane())}) {
        if (pane)
            pane->Invalidate();
    }
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    CCreateContext context;
    if (pContext)
        context = *pContext;
    CGameApp* app = CGameApp::GetApp();
    const bool withChat = !(app && app->IsChatPaneMissing());

    ApplySkinToSplitters();
    m_wndSplitter.SetKeptLastColumnWidth(kSideWidth);
    if (!m_wndSplitter.CreateStatic(this, 1, 2))
        return FALSE;
    m_wndSplitter.SetColumnInfo(1, kSideWidth, kMinPaneSize);
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CMainTableView), CSize(kMinPaneSize, 0), &context))
        return FALSE;
    m_tableView.Set(m_wndSplitter.GetPane(0, 0));

    if (!m_wndSideSplitter.CreateStatic(&m_wndSplitter, withChat ? 2 : 1, 1, WS_CHILD | WS_VISIBLE,
                                        m_wndSplitter.IdFromRowCol(0, 1)))
        return FALSE;
    if (!m_wndSideSplitter.CreateView(0, 0, RUNTIME_CLASS(CMainPlayerView), CSize(kSideWidth, kPlayerListHeight),
                                      &context))
        return FALSE;
    m_playerView.Set(m_wndSideSplitter.GetPane(0, 0));
    if (withChat) {
        if (!m_wndSideSplitter.CreateView(1, 0, RUNTIME_CLASS(CMainChatView), CSize(kSideWidth, 0), &context))
            return FALSE;
        m_chatView.Set(m_wndSideSplitter.GetPane(1, 0));
    }
    m_wndSideSplitter.SetRowInfo(0, kPlayerListHeight, kMinPaneSize);
    return m_tableView.Get() && m_playerView.Get() && (!withChat || m_chatView.Get()) ? TRUE : FALSE;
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
    CWnd* panes[] = {GetChatPane(), GetPlayerPane(), GetTablePane()};
    for (CWnd* pane : panes) {
        if (pane)
            pane->SendMessage(WM_GAME_ENTERED, 0, 0);
    }
}
