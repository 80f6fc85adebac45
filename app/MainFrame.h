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

    CMainTableView* GetTablePane() const { return m_pTableView; }

protected:
    // The table pane in place of the template's view.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // WM_GAME_ENTERED: the table has been entered; the pane starts.
    virtual void OnEntered();

    // A child window of the frame: it deletes itself with its window.
    CMainTableView* m_pTableView = nullptr;
};
