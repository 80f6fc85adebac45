/*
 * Shows the six quick-set amounts in the fields from kFirstFieldId on, in a bold font, and writes
 * them back on OK through SaveQuickAmounts. SetAmounts must come before the dialog opens, because
 * OnInitDialog fills the fields from m_amounts. OK closes the dialog only after all six texts were
 * accepted and written. Otherwise the player is asked for an amount, the focus goes to the first
 * bad field and the dialog stays open.
 */
#include "client/SafeBoxQuickSetDlg.h"

IMPLEMENT_DYNAMIC(CSafeBoxQuickSetDlg, CSafeBoxDialogBase)

void CSafeBoxQuickSetDlg::SetAmounts(const int amounts[CSafeBoxFlow::kQuickAmountCount]) {
    for (int i = 0; i < CSafeBoxFlow::kQuickAmountCount; ++i)
        m_amounts[i] = amounts[i];
}

BOOL CSafeBoxQuickSetDlg::OnInitDialog() {
    CSafeBoxDialogBase::OnInitDialog();
    // The font lives in a member because the fields keep using it for as long as the dialog is
    // shown.
    m_boldFont.CreateFont(kBoldFontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "system");
    for (int i = 0; i < CSafeBoxFlow::kQuickAmountCount; ++i) {
        if (CWnd* field = GetDlgItem(static_cast<int>(kFirstFieldId) + i)) {
            ApplyFont(field, m_boldFont);
            field->SetWindowText(std::to_string(m_amounts[i]).c_str());
        }
    }
    PlaceSeparator(ClientHeightPart(2, 5));
    return TRUE;
}

void CSafeBoxQuickSetDlg::OnOK() {
    std::string texts[CSafeBoxFlow::kQuickAmountCount];
    for (int i = 0; i < CSafeBoxFlow::kQuickAmountCount; ++i)
        texts[i] = ControlText(kFirstFieldId + i, CSafeBoxFlow::kMaxAmountChars);
    // A value that is not an amount would read back as 0 and make its menu
    // item deposit all the carried silver: nothing is written then.
    int bad = 0;
    // On failure, bad holds the index of the first text that is not a positive integer, and the
    // user file is left as it was.
    if (!CSafeBoxFlow::SaveQuickAmounts(m_nUserId, texts, bad)) {
        CSafeBoxFlow::ShowInfo(CSafeBoxFlow::kAskAmountText);
        if (CWnd* field = GetDlgItem(static_cast<int>(kFirstFieldId) + bad))
            GotoDlgCtrl(field);
        return;
    }
    // Reached only after all six amounts were written.
    EndDialog(IDOK);
}
