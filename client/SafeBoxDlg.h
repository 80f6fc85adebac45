#pragma once
// CSafeBoxDlg, "保险箱": the platform's safe-box page above, the silver in the
// safe box in big figures, and the buttons to the take and deposit dialogs.

#include <string>

#include "client/LinkHtmlCtrl.h"
#include "client/SafeBoxDialogBase.h"

class CSafeBoxDlg : public CSafeBoxDialogBase {
    DECLARE_DYNAMIC(CSafeBoxDlg)
public:
    static constexpr UINT IDD = 170;
    static constexpr UINT kWebPlaceholderId = 180;
    static constexpr UINT kSilverId = 203;
    static constexpr UINT kTakeId = 220;
    static constexpr UINT kDepositId = 221;
    static constexpr int kWebHeight = 58;
    static constexpr int kBigFontHeight = 36;

    explicit CSafeBoxDlg(CWnd* pParentWnd = nullptr) : CSafeBoxDialogBase(IDD, pParentWnd) {}

    void SetGameName(const std::string& name) { m_strGameName = name; }
    // From the open reply: the silver in the safe box and the next word.
    void SetSafeBoxSilver(int silver, int word) {
        m_nSafeBoxSilver = silver;
        m_nReplyWord = word;
    }
    int GetSafeBoxSilver() const { return m_nSafeBoxSilver; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    virtual void OnTake();
    virtual void OnDeposit();

    // The platform's safe-box page in place of the placeholder, filtered by
    // the platform's list of allowed hosts.
    void CreateWebPage();

    // Fields in the order of the design.
    CLinkHtmlCtrl m_web;
    int m_nPreset0 = 0;
    int m_nPreset1 = 0;
    int m_nSafeBoxSilver = 0;
    int m_nReplyWord = 0;
    CFont m_bigFont;
    std::string m_strGameName;
};
