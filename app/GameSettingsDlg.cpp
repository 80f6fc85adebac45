/*
 * Copies the four setting fields into the check boxes when the dialog opens and back into the
 * fields on OK. The two voice boxes are kept as a pair by the click handlers, so a click leaves
 * exactly one of them checked. Cancel leaves the fields as the caller set them.
 */
#include "app/GameSettingsDlg.h"

IMPLEMENT_DYNAMIC(CGameSettingsDlg, CDialog)

BEGIN_MESSAGE_MAP(CGameSettingsDlg, CDialog)
ON_BN_CLICKED(CGameSettingsDlg::kMandarinId, OnMandarin)
ON_BN_CLICKED(CGameSettingsDlg::kDialectId, OnDialect)
END_MESSAGE_MAP()

BOOL CGameSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Any nonzero field checks its box, but OK writes back only 0 or 1 for these three.
    CheckDlgButton(kQuickCatchId, m_nQuickCatch ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kSilenceId, m_nSilence ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kRejectKanPaiAskId, m_nRejectKanPaiAsk ? BST_CHECKED : BST_UNCHECKED);
    // A Language the dialog does not know checks neither choice.
    CheckDlgButton(kMandarinId, m_nLanguage == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kDialectId, m_nLanguage == 1 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// Sets both boxes each time, so the two voice choices exclude each other.
void CGameSettingsDlg::ChooseVoice(int checked, int cleared) {
    CheckDlgButton(checked, BST_CHECKED);
    CheckDlgButton(cleared, BST_UNCHECKED);
}

void CGameSettingsDlg::OnMandarin() {
    ChooseVoice(kMandarinId, kDialectId);
}

void CGameSettingsDlg::OnDialect() {
    ChooseVoice(kDialectId, kMandarinId);
}

// Neither voice checked keeps the Language the dialog was opened with.
void CGameSettingsDlg::OnOK() {
    m_nQuickCatch = IsDlgButtonChecked(kQuickCatchId) == BST_CHECKED;
    m_nSilence = IsDlgButtonChecked(kSilenceId) == BST_CHECKED;
    m_nRejectKanPaiAsk = IsDlgButtonChecked(kRejectKanPaiAskId) == BST_CHECKED;
    if (IsDlgButtonChecked(kMandarinId) == BST_CHECKED)
        m_nLanguage = 0;
    else if (IsDlgButtonChecked(kDialectId) == BST_CHECKED)
        m_nLanguage = 1;
    EndDialog(IDOK);
}
