#pragma once
// CMainFrame, the product's main window (the one the document template
// makes): the table pane hosting the engine on the left; on the right the
// operate bar, the advert and ranking pane, the player list and the chat
// pane. It hands the start of the game to its panes and decides whether the
// player may close the window during a running game.

#include "app/MJGameFrameWnd.h"

class CAdvertBetViewEx;

class CMainFrame : public CMJGameFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    // The exit-request dialog is offered until the own chair has asked this
    // many times.
    static constexpr int kMaxExitRequests = 2;
    // The sound played before the exit-request dialog.
    static constexpr UINT kExitRequestSound = 29015;

    CMainFrame() = default;

    CWnd* GetAdvertBetView() override;
    // The product's advert and ranking pane, right row 1.
    CAdvertBetViewEx* GetAdvertBetViewEx();

    // TRUE lets the player leave the running game.
    BOOL ConfirmLeave() override;
    BOOL ConfirmClose();

protected:
    // The two splitters and the five panes in place of the template's view.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // WM_APP+1457: the server has accepted the client at the table.
    virtual void OnEntered();
    // The exit requests the own chair has asked so far.
    int OwnExitRequests();
};
