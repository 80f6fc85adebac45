/*
 * Shared setup and amount handling for the deposit and take dialogs. OnInitDialog puts the bold
 * font on the name and the amount box, loads the recent amounts of its kind under the game's short
 * name, lists them, and presets the box. A subclass calls ReadAmount before a request and
 * RememberAmount after it succeeds, which extends both the ini list and the drop-down.
 */
#include "client/SafeBoxAmountDlg.h"

#include "client/GameApp.h"
#include "client/SafeBoxFlow.h"

IMPLEMENT_DYNAMIC(CSafeBoxAmountDlg, CSafeBoxDialogBase)

CSafeBoxAmountDlg::CSafeBoxAmountDlg(UINT nIDTemplate, UINT amountId, BOOL take, CWnd* pParentWnd)
    : CSafeBoxDialogBase(nIDTemplate, pParentWnd), m_nAmountId(amountId), m_bTake(take) {}

BOOL CSafeBoxAmountDlg::OnInitDialog() {
    CSafeBoxDialogBase::OnInitDialog();
    m_boldFont.CreateFont(kBoldFontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "system");
    if (CWnd* name = GetDlgItem(kNameId)) {
        ApplyFont(name, m_boldFont);
        name->SetWindowText(m_strGameName.c_str());
    }
    CGameApp* app = CGameApp::GetApp();
    // Without an app, an empty short name is passed.
    m_recentAmounts = CSafeBoxFlow::LoadRecentAmounts(app ? app->GetShortName() : std::string(), m_bTake);
    // Subclassing is skipped when the box is already attached to its window.
    if (!m_amountBox.m_hWnd)
        m_amountBox.SubclassDlgItem(m_nAmountId, this);
    if (m_amountBox.m_hWnd) {
        ApplyFont(&m_amountBox, m_boldFont);
        for (const int amount : m_recentAmounts)
            ListAmount(amount);
        // Only a positive second preset word fills the box.
        if (m_nPreset1 > 0)
            m_amountBox.SetWindowText(std::to_string(m_nPreset1).c_str());
    }
    // The separator goes at two thirds of the client height; a height of 300 gives y 200.
    PlaceSeparator(ClientHeightPart(2, 3));
    return TRUE;
}

BOOL CSafeBoxAmountDlg::ReadAmount(int& amount) {
    if (CSafeBoxFlow::ParseAmount(ControlText(m_nAmountId, CSafeBoxFlow::kMaxAmountChars), amount))
        return TRUE;
    CSafeBoxFlow::ShowInfo(CSafeBoxFlow::kAskAmountText);
    if (CWnd* box = GetDlgItem(m_nAmountId))
        GotoDlgCtrl(box);
    return FALSE;
}

void CSafeBoxAmountDlg::RememberAmount(int amount) {
    CGameApp* app = CGameApp::GetApp();
    // FALSE comes back for 0 or an amount already listed, so the drop-down never gains a
    // duplicate.
    if (!CSafeBoxFlow::RememberAmount(app ? app->GetShortName() : std::string(), m_bTake, m_recentAmounts, amount))
        return;
    if (m_amountBox.m_hWnd)
        ListAmount(amount);
}

void CSafeBoxAmountDlg::ListAmount(int amount) {
    const int index = m_amountBox.AddString(std::to_string(amount).c_str());
    // The item data carries the amount itself, not an index.
    m_amountBox.SetItemData(index, static_cast<DWORD_PTR>(amount));
    m_amountBox.SetItemHeight(index, kListItemHeight);
}
