/*
 * Builds the main window's panes and decides what happens when the game starts and when the player
 * asks to close. OnCreateClient makes a two-column splitter and puts the engine's table view in
 * the left column, with the game object attached. A nested splitter on the right holds the operate
 * bar, the advert pane, the player list and the chat pane. A second chat class is tried if the
 * first cannot be made. OnEntered passes the entered message on to the panes, and ConfirmLeave
 * goes through ConfirmClose, which may offer the exit-request dialog.
 */
#include "app/MainFrame.h"

#include <cstring>
#include <string>

#include "app/AdvertBetViewEx.h"
#include "app/ChatView.h"
#include "app/ExitRequestDlg.h"
#include "app/MJChatView2.h"
#include "app/MJGameInfoEx.h"
#include "app/MJGameTableView2.h"
#include "app/MJOperateView.h"
#include "app/PlayerView.h"
#include "client/GamePaths.h"
#include "net/VxlLog.h"
#include "table/MJGame.h"
#include "table/MJGameApp.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMJGameFrameWnd)

// ---- Panes ----

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    CMJGameApp* app = GetMJGameApp();
    CMJGameInfo* info = GetGameInfo();
    CMJGameEx* game = app ? app->GetGame() : nullptr;
    // The app, the game info and the game object are all needed; if any is missing, window
    // creation fails.
    if (!app || !info || !game)
        return FALSE;

    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    // This client always hosts the engine: the game object's view mode is 2.
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CMJGameTableView2), CSize(info->GetTablePaneWidth(), 0),
                                  pContext))
        return FALSE;
    auto* table = dynamic_cast<CMJGameTableView2*>(GetTablePaneWnd());
    if (!table)
        return FALSE;
    // A refusal here is only logged, and the pane stays in place.
    if (!table->AttachEngine(game))
        VxlLogWrite("the game refused the table pane\r\n");

    // The right splitter takes the id of the outer splitter's column 1, so it fills that column.
    if (!m_wndRightSplitter.CreateStatic(&m_wndSplitter, kRightRows, 1, WS_CHILD | WS_VISIBLE,
                                         m_wndSplitter.IdFromRowCol(0, 1)))
        return FALSE;
    struct Row {
        CRuntimeClass* runtimeClass;
        int height;
    };
    const Row rows[] = {
        {RUNTIME_CLASS(CMJOperateView), info->GetOperatePaneHeight()},
        {RUNTIME_CLASS(CAdvertBetViewEx), info->GetAdvertPaneHeight()},
        {RUNTIME_CLASS(CPlayerView), info->GetPlayerPaneHeight()},
    };
    // The loop reads rows[row] for every row below kChatRow, so kChatRow may be at most 3.
    for (int row = 0; row < kChatRow; ++row) {
        if (!m_wndRightSplitter.CreateView(row, 0, rows[row].runtimeClass, CSize(0, rows[row].height), pContext))
            return FALSE;
    }
    // If the first chat class fails, the app is flagged and the second class is tried; only a
    // second failure aborts creation.
    if (!m_wndRightSplitter.CreateView(kChatRow, 0, RUNTIME_CLASS(CChatView), CSize(0, 0), pContext)) {
        VxlLogWrite("the chat pane could not be made\r\n");
        app->SetChatPaneMissing(TRUE);
        if (!m_wndRightSplitter.CreateView(kChatRow, 0, RUNTIME_CLASS(CMJChatView2), CSize(0, 0), pContext))
            return FALSE;
    }
    OnSkinApplied();
    return TRUE;
}

CWnd* CMainFrame::GetAdvertBetView() {
    return nullptr;
}

CAdvertBetViewEx* CMainFrame::GetAdvertBetViewEx() {
    return dynamic_cast<CAdvertBetViewEx*>(GetRightPane(kAdvertRow));
}

// ---- The start of the game ----

BOOL CMainFrame::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_GAME_ENTERED) {
        OnEntered();
        *pResult = 0;
        return TRUE;
    }
    return CMJGameFrameWnd::OnUserMessage(message, wParam, lParam, pResult);
}

// The chat pane (when there is one), the player list and the table start;
// the advert pane gets its page's address in a heap copy it frees. The
// operate bar is not told.
void CMainFrame::OnEntered() {
    // The sends are synchronous, so each pane has handled the message before the advert step.
    CWnd* chat = dynamic_cast<CWnd*>(GetChatView());
    for (CWnd* pane : {chat, GetRightPane(kPlayerRow), GetTablePaneWnd()}) {
        if (pane && pane->m_hWnd)
            pane->SendMessage(WM_GAME_ENTERED, 0, 0);
    }
    CAdvertBetViewEx* advert = GetAdvertBetViewEx();
    CGameApp* app = CGameApp::GetApp();
    if (!advert || !advert->m_hWnd || !app)
        return;
    const std::string url = GetAdvertUrl(app->GetShortName().c_str(), app->GetRoomRecord().advertUrl.c_str(),
                                         app->GetGameId());
    // Two zeroed bytes follow the text; a 30-character address takes 32 bytes, and bytes 30 and 31
    // are zero. The advert pane frees the buffer only if the post succeeds, so it is deleted here
    // on failure.
    auto* address = new char[url.size() + 2]();
    std::memcpy(address, url.data(), url.size());
    if (!advert->PostMessage(WM_GAME_ENTERED, reinterpret_cast<WPARAM>(address), 0))
        delete[] address;
}

// ---- Leaving a running game ----

BOOL CMainFrame::ConfirmLeave() {
    return ConfirmClose();
}

int CMainFrame::OwnExitRequests() {
    CGameApp* app = CGameApp::GetApp();
    auto* info = dynamic_cast<CMJGameInfoEx*>(GetGameInfo());
    // If the app or the product's game info is missing, the count is 0.
    return app && info ? info->GetExitRequestCount(app->GetChairNo()) : 0;
}

// In an exit-locked room the player may ask the others twice for leave, then
// only the locked message remains; elsewhere the platform's question.
BOOL CMainFrame::ConfirmClose() {
    CGameApp* app = CGameApp::GetApp();
    // With kMaxExitRequests at 2, counts 0 and 1 show the dialog, and count 2 falls through to the
    // platform's question.
    if (app && !app->HasRoomOption2() && app->IsExitLocked() && OwnExitRequests() < kMaxExitRequests) {
        app->PlaySoundRes(kExitRequestSound, SND_ASYNC);
        CExitRequestDlg dialog;
        return dialog.DoModal() == IDOK ? TRUE : FALSE;
    }
    // The qualified call skips this class's ConfirmLeave, which would lead straight back here.
    return CGameFrameWnd::ConfirmLeave();
}
