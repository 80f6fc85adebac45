// The chat pane's safe-box button, its menu of quick amounts and the
// operations behind it; the flows themselves are CSafeBoxFlow's.

#include <cstdio>

#include "client/GameApp.h"
#include "client/GameChatView.h"
#include "client/SafeBoxDlg.h"
#include "client/SafeBoxFlow.h"
#include "client/SafeBoxQuickSetDlg.h"
#include "net/LittleEndian.h"
#include "net/VxlLog.h"
#include "widgets/OwnerDrawMenu.h"

namespace {

// Resource id of the safe-box menu; OnSafeBoxButton shows its first submenu as the popup.
constexpr UINT kSafeBoxMenuId = 129;

} // namespace

void CGameChatView::LoadQuickAmounts() {
    CGameApp* app = CGameApp::GetApp();
    // Without an application object the amounts load under user id 0.
    CSafeBoxFlow::LoadQuickAmounts(app ? app->GetUserId() : 0, m_quickAmounts);
}

void CGameChatView::OpenSafeBox() {
    CGameApp* app = CGameApp::GetApp();
    if (!app)
        return;
    int words[8] = {};
    std::string text;
    // On failure only an information box is shown and no dialog opens.
    if (!CSafeBoxFlow(*app).QuerySafeBox(words, text)) {
        CSafeBoxFlow::ShowInfo("保险箱打开失败。");
        return;
    }
    CSafeBoxDlg dialog(this);
    dialog.SetGameName(app->GetTitleText());
    dialog.SetSafeBoxSilver(words[1], words[2]);
    dialog.DoModal();
}

void CGameChatView::ShowQuickSetDialog() {
    CGameApp* app = CGameApp::GetApp();
    CSafeBoxQuickSetDlg dialog(this);
    dialog.SetAmounts(m_quickAmounts);
    dialog.SetUserId(app ? app->GetUserId() : 0);
    // m_quickAmounts is reread only when the dialog closes with OK; a cancel leaves the amounts as
    // they were.
    if (dialog.DoModal() == IDOK)
        LoadQuickAmounts();
}

void CGameChatView::SetCarriedSilver(int amount) {
    if (CGameApp* app = CGameApp::GetApp())
        CSafeBoxFlow(*app).SetCarriedSilver(amount);
}

void CGameChatView::OnSafeBoxTransfer(const BYTE* record, int length) {
    CGameApp* app = CGameApp::GetApp();
    // Records shorter than kTransferRecordBytes are dropped before any byte is read.
    if (!app || !record || length < CSafeBoxFlow::kTransferRecordBytes)
        return;
    // The record's first four bytes, little-endian, are the user id whose name goes into the
    // formatted lines.
    const int userId = static_cast<int>(ReadLe32(record));
    const std::string text = CSafeBoxFlow::FormatTransferLines(record, length, app->GetUserName(userId));
    if (!text.empty())
        AppendText(text);
}

void CGameChatView::OnSafeBoxButton() {
    // The amounts are reloaded each time so the menu labels match what is stored.
    LoadQuickAmounts();
    COwnerDrawMenu menu;
    if (!menu.LoadMenu(kSafeBoxMenuId))
        return;
    auto* popup = dynamic_cast<COwnerDrawMenu*>(menu.GetSubMenu(0));
    if (!popup) {
        menu.DestroyMenu();
        return;
    }
    for (int i = 0; i < kQuickAmountCount; ++i) {
        char text[32];
        // Item ids run 222 to 227, one per quick amount; for example, item 224 shows
        // m_quickAmounts[2].
        std::snprintf(text, sizeof text, "%d 两", m_quickAmounts[i]);
        popup->SetItemText(CHAT_QUICK_AMOUNT_FIRST + i, text);
    }
    CRect button;
    m_safeBoxButton.GetWindowRect(&button);
    // With TPM_RETURNCMD the chosen id is returned rather than sent as WM_COMMAND; 0 means the
    // menu was dismissed.
    const int command = popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, button.left, button.top, this);
    // The menu is destroyed before the command runs, so it is gone by the time a dialog opens.
    menu.DestroyMenu();
    if (command != 0)
        OnSafeBoxMenuCommand(static_cast<UINT>(command));
}

void CGameChatView::OnSafeBoxMenuCommand(UINT nId) {
    if (nId >= CHAT_QUICK_AMOUNT_FIRST && nId <= CHAT_QUICK_AMOUNT_LAST) {
        // For example, nId 224 gives index 2.
        const int amount = m_quickAmounts[nId - CHAT_QUICK_AMOUNT_FIRST];
        // A hand-edited user file may hold a value that reads as 0: setting
        // the silver to it would deposit everything carried.
        if (amount <= 0) {
            VxlLogPrintf("quick amount %d of the safe-box menu ignored\r\n", amount);
            return;
        }
        SetCarriedSilver(amount);
    } else if (nId == CHAT_QUICK_SET) {
        ShowQuickSetDialog();
    } else if (nId == CHAT_OPEN_SAFEBOX) {
        OpenSafeBox();
    }
}
