#pragma once
// CMJGamePlayerView, the player list with the mahjong look-on permission:
// while a hand runs, the player may allow a looker-on watching the own chair
// to see the own hand (menu item 1906), and the server is told.

#include "client/GamePlayerView.h"

// To the player pane: wParam the looker-on's user id, lParam 1 allow / 0 forbid.
constexpr UINT WM_LOOK_PERMISSION = WM_APP + 1658;

class CMJGamePlayerView : public CGamePlayerView {
    DECLARE_DYNAMIC(CMJGamePlayerView)
public:
    enum { IDD = 144 };
    static constexpr UINT kCmdAllowLook = 1906;

    void OnInitialUpdate() override;
    void OnContextMenuHook(int nRowUser, COwnerDrawMenu* pMenu) override;
    void ApplyGameResult(const BYTE* record, int length) override;

    // Sends the permission and, when it left, keeps it and writes the line;
    // nothing while looking on or between hands.
    virtual void SetLookPermission(int userId, BOOL allow);
    // The looker-ons allowed to see the own hand.
    size_t AllowedCount() const { return m_userSet.size(); }

protected:
    CMJGamePlayerView() : CGamePlayerView(IDD) {}

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void OnAllowLookCommand();
};
