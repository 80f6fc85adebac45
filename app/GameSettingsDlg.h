#pragma once
// CGameSettingsDlg, "设置": the player's game settings. The caller sets the
// four fields before DoModal and reads them after IDOK.

#include "platform/classlib.h"

class CGameSettingsDlg : public CDialog {
    DECLARE_DYNAMIC(CGameSettingsDlg)
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT IDD = 145;
    static constexpr int kQuickCatchId = 1088;
    static constexpr int kRejectKanPaiAskId = 1067;
    static constexpr int kSilenceId = 1032;
    static constexpr int kMandarinId = 1104;
    static constexpr int kDialectId = 1105;

    explicit CGameSettingsDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

    // In this order; Language 0 Mandarin, 1 dialect, anything else neither.
    int m_nSilence = 0;
    int m_nRejectKanPaiAsk = 0;
    int m_nQuickCatch = 0;
    int m_nLanguage = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    virtual void OnMandarin();
    virtual void OnDialect();

private:
    // Checks one voice choice and clears the other.
    void ChooseVoice(int checked, int cleared);
};
