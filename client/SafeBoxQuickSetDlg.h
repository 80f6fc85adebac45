#pragma once
// CSafeBoxQuickSetDlg, "快速设银": the six amounts of the safe-box menu, each
// in its field; OK writes them to the user file when all are amounts.

#include <string>

#include "client/SafeBoxDialogBase.h"
#include "client/SafeBoxFlow.h"

class CSafeBoxQuickSetDlg : public CSafeBoxDialogBase {
    DECLARE_DYNAMIC(CSafeBoxQuickSetDlg)
public:
    static constexpr UINT IDD = 173;
    static constexpr UINT kFirstFieldId = 197; // 197-202
    static constexpr int kBoldFontHeight = 16;

    explicit CSafeBoxQuickSetDlg(CWnd* pParentWnd = nullptr) : CSafeBoxDialogBase(IDD, pParentWnd) {}

    // A copy of the six amounts to show.
    void SetAmounts(const int amounts[CSafeBoxFlow::kQuickAmountCount]);
    // The user whose file is written.
    void SetUserId(int userId) { m_nUserId = userId; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_amounts[CSafeBoxFlow::kQuickAmountCount] = {};
    CFont m_boldFont;
    int m_nUserId = 0;
};
