#pragma once
// CMainFrame, the product's main window: the game frame split into the table
// pane on the left and, on the right, the player list over the chat pane.
// The panes are child windows that delete themselves with their windows, so
// each is handed out only while its handle is still bound to it.

#include "app/MainSplitterWnd.h"
#include "client/GameFrameWnd.h"

class CMainChatView;
class CMainPlayerView;
class CMainTableView;

class CMainFrame : public CGameFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    // The right-hand column's width and the player list's height when the
    // frame is made; the player may drag the bars, and the column keeps its
    // width when the window is sized.
    static constexpr int kSideWidth = 280;
    static constexpr int kPlayerListHeight = 200;
    // The smallest size of a pane before the bar hides it.
    static constexpr int kMinPaneSize = 40;

    CMainFrame() = default;

    GameTablePane* GetTableView() override;
    // Null when the application goes without a chat pane.
    GameChatPane* GetChatView() override;
    GamePlayerPane* GetPlayerView() override;
    // The splitters take the new skin's bars and sizes; the panes the new
    // skin's look.
    void OnSkinApplied() override;

    // The panes while their windows live, else null.
    CMainTableView* GetTablePane() const;
    CMainPlayerView* GetPlayerPane() const;
    CMainChatView* GetChatPane() const;

    // The left-right splitter and the splitter of the right-hand column.
    CMainSplitterWnd& GetMainSplitter() { return m_wndSplitter; }
    CMainSplitterWnd& GetSideSplitter() { return m_wndSideSplitter; }

protected:
    // The two splitters and the panes in place of the template's view.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // WM_GAME_ENTERED: the table has been entered; every pane starts.
    virtual void OnEntered();

    // A pane made by a splitter and the handle it was made with.
    template <class T>
    struct PaneRef {
        T* pane = nullptr;
        HWND hWnd = nullptr;
        T* Get() const;
        void Set(CWnd* wnd);
    };

    // Bar sizes and bitmaps from the skin.
    void ApplySkinToSplitters();

    CMainSplitterWnd m_wndSplitter;
    CMainSplitterWnd m_wndSideSplitter;
    PaneRef<CMainTableView> m_tableView;
    PaneRef<CMainPlayerView> m_playerView;
    PaneRef<CMainChatView> m_chatView;
};
