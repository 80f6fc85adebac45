// Placeholder bodies of the chat pane's safe-box operations until the safe-box
// dialogs and flows are built (client/GameChatViewSafeBox.cpp replaces this
// file). They do nothing.
#include "client/GameChatView.h"

void CGameChatView::LoadQuickAmounts() {}

void CGameChatView::OpenSafeBox() {}

void CGameChatView::ShowQuickSetDialog() {}

void CGameChatView::SetCarriedSilver(int) {}

void CGameChatView::OnSafeBoxTransfer(const BYTE*, int) {}

void CGameChatView::OnSafeBoxButton() {}

void CGameChatView::OnSafeBoxMenuCommand(UINT) {}
