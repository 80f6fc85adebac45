#include "app/MJGamePlayerView.h"

#include <cstdio>
#include <string>

#include "client/GameApp.h"
#include "client/GamePanes.h"
#include "client/PlayerCardPopup.h"
#include "table/MJGameApp.h"
#include "table/MJGameChatPane.h"
#include "table/MJGameInfo.h"
#include "table/MJGameRequest.h"
#include "widgets/OwnerDrawMenu.h"

IMPLEMENT_DYNAMIC(CMJGamePlayerView, CGamePlayerView)

namespace {

// The permission record of the chat line: player, room, table, chair,
// looker-on, allow.
constexpr int kPermissionWords = 6;

CMJGameInfo* GameInfo() {
    CMJGameApp* app = GetMJGameApp();
    return app ? app->GetGameInfo() : nullptr;
}

void PutWord(BYTE* at, int value) {
    const auto bits = static_cast<unsigned>(value);
    for (int b = 0; b < 4; ++b)
        at[b] = static_cast<BYTE>(bits >> (8 * b));
}

} // namespace

void CMJGamePlayerView::OnInitialUpdate() {
    CGamePlayerView::OnInitialUpdate();
    CMJGameApp* app = GetMJGameApp();
    if (!app || !m_wndList.m_hWnd)
        return;
    m_wndList.SetBkColor(app->GetPaneBackColor());
    m_wndList.SetTextBkColor(app->GetPaneBackColor());
}

// ---- Item 1906 of the player menu ----

void CMJGamePlayerView::OnContextMenuHook(int nRowUser, COwnerDrawMenu* pMenu) {
    if (!pMenu)
        return;
    pMenu->EnableMenuItem(kCmdAllowLook, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    CGameApp* app = GetApp();
    if (!app || !app->IsLookerOnUser(nRowUser) || app->IsLookOn())
        return;
    const int row = m_wndList.FindItemByData(static_cast<DWORD_PTR>(static_cast<unsigned>(nRowUser)));
    char name[64] = {};
    if (row >= 0)
        m_wndList.GetItemText(row, 0, name, sizeof name);
    char text[128];
    std::snprintf(text, sizeof text, HasUser(nRowUser) ? "禁止%s看牌" : "允许%s看牌", name);
    pMenu->SetItemText(kCmdAllowLook, text);
    // Only a looker-on of the own chair can see the own hand.
    if (app->GetUserChair(nRowUser) == app->GetChairNo())
        pMenu->EnableMenuItem(kCmdAllowLook, MF_BYCOMMAND | MF_ENABLED);
}

BOOL CMJGamePlayerView::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kCmdAllowLook) {
        OnAllowLookCommand();
        return TRUE;
    }
    return CGamePlayerView::OnCommand(wParam, lParam);
}

void CMJGamePlayerView::OnAllowLookCommand() {
    CMJGameInfo* info = GameInfo();
    const int user = m_nContextUser;
    if (!info || !info->IsHandInProgress())
        return;
    if (m_wndList.FindItemByData(static_cast<DWORD_PTR>(static_cast<unsigned>(user))) < 0)
        return;
    // A toggle: an allowed looker-on is forbidden again.
    PostMessage(WM_LOOK_PERMISSION, static_cast<WPARAM>(static_cast<unsigned>(user)), HasUser(user) ? 0 : 1);
}

// ---- The permission ----

BOOL CMJGamePlayerView::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_LOOK_PERMISSION) {
        SetLookPermission(static_cast<int>(wParam), lParam != 0);
        *pResult = 0;
        return TRUE;
    }
    return CGamePlayerView::OnUserMessage(message, wParam, lParam, pResult);
}

void CMJGamePlayerView::SetLookPermission(int userId, BOOL allow) {
    CGameApp* app = GetApp();
    // The permission is for the own hand of the running hand: a looker-on
    // has none to show, and between hands there is none.
    CMJGameInfo* info = GameInfo();
    if (!app || app->IsLookOn() || !info || !info->IsHandInProgress())
        return;
    auto* request = dynamic_cast<CMJGameRequest*>(app->GetSession());
    std::string errorText;
    // What the server was not told is not kept either.
    if (!request || !request->SendLookOnPermission(errorText, userId, allow))
        return;
    if (allow) {
        m_userSet.insert(userId);
    } else {
        m_userSet.erase(userId);
        if (m_userSet.empty())
            std::unordered_set<int>().swap(m_userSet);
    }
    GamePanes* panes = GetGamePanes();
    auto* chat = panes ? dynamic_cast<MJGameChatPane*>(panes->GetChatView()) : nullptr;
    if (!chat)
        return;
    const int words[kPermissionWords] = {app->GetUserId(), app->GetRoomId(), app->GetTableNo(),
                                         app->GetChairNo(), userId, allow ? 1 : 0};
    BYTE record[kPermissionWords * 4] = {};
    for (int i = 0; i < kPermissionWords; ++i)
        PutWord(record + 4 * i, words[i]);
    chat->ShowLookPermission(record, sizeof record);
}

// ---- End of a hand ----

void CMJGamePlayerView::ApplyGameResult(const BYTE* record, int length) {
    // The hand is over: its running flag and every permission end with it,
    // and so do the requests to see the hand still open, so that none is
    // answered into a later hand. An answer already on its way finds no
    // hand running and grants nothing.
    if (CMJGameInfo* info = GameInfo())
        info->SetStartOptions(0);
    m_userSet.clear();
    CPlayerCardPopup::WithdrawAll(this);
    CGamePlayerView::ApplyGameResult(record, length);
}
