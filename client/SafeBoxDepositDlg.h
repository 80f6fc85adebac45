#pragma once
// CSafeBoxDepositDlg, "存入保险箱": moves the amount typed or chosen from the
// game into the safe box after the player confirms it.

#include "client/SafeBoxAmountDlg.h"

class CSafeBoxDepositDlg : public CSafeBoxAmountDlg {
    DECLARE_DYNAMIC(CSafeBoxDepositDlg)
public:
    static constexpr UINT IDD = 171;
    static constexpr UINT kAmountId = 209;

    explicit CSafeBoxDepositDlg(CWnd* pParentWnd = nullptr) : CSafeBoxAmountDlg(IDD, kAmountId, FALSE, pParentWnd) {}

protected:
    void OnOK() override;
};
