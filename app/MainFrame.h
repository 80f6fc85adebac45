#pragma once
// CMainFrame, the product's main window: the game frame with one table pane
// as its whole client area. The chat and player panes are not part of this
// frame yet, so their getters answer null and the dispatcher skips them.

#include "client/GameFrameWnd.h"

class CMainTableView;

class CMainFrame : public CGameFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame() = default;

    GameTablePane* GetTableView() override;
    // The table pane takes the new skin's picture.
    void OnSkinApplied() override;

    // The table pane while its window lives, else null.
    CMainTableView* GetTablePane() const;

protected:
    // The table pane in place of the template's view.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // WM_GAME_ENTERED: the table has been entered; the pane starts.
    virtual void OnEntered();

    // A child window of the frame: it deletes itself with its window, so it
    // is used only while its handle is still bound to it.
    CMainTableView* m_pTableView = nullptr;
    HWND m_hTableView = nullptr;
};
