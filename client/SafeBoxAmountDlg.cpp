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
    m_recentAmounts = CSafeBoxFlow::LoadRecentAmounts(app ? app->GetShortName() : std::string(), m_bTake);
    if (CComboBox* box = m_amountBox.GetSafeHwnd() ? &m_amountBox : nullptr) {
        ApplyFont(box, m_boldFont);
        for (const int amount : m_recentAmounts) {
            const int index = box->AddString(std::to_string(amount).c_str());
            box->SetItemData(index, static_cast<DWORD_PTR>(amount));
            box->SetItemHeight(index, kListItemHeight);
        }
        if (m_nPreset1 > 0)
            box->SetWindowText(std::to_string(m_nPreset1).c_str());
    }
    PlaceSeparator(ClientHeightPart(2, 3));
    return TRUE;
}

int CSafeBoxAmountDlg::ReadAmount() const {
    return CSafeBoxFlow::AmountOf(ControlText(m_nAmountId, CSafeBoxFlow::kMaxAmountChars));
}

void CSafeBoxAmountDlg::AskForAmount() {
    CSafeBoxFlow::ShowInfo("请输入银子数额。");
    if (CWnd* box = GetDlgItem(m_nAmountId))
        GotoDlgCtrl(box);
}

void CSafeBoxAmountDlg::RememberAmount(int amount) {
    CGameApp* app = CGameApp::GetApp();
    if (!CSafeBoxFlow::RememberAmount(app ? app->GetShortName() : std::string(), m_bTake, m_recentAmounts, amount))
        return;
    if (CComboBox* box = m_amountBox.GetSafeHwnd() ? &m_amountBox : nullptr) {
        const int index = box->AddString(std::to_string(amount).c_str());
        box->SetItemData(index, static_cast<DWORD_PTR>(amount));
        box->SetItemHeight(index, kListItemHeight);
    }
}
