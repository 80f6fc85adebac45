#pragma once
// CSafeBoxTakeDlg, "划拨到游戏": moves the amount typed or chosen from the
// safe box into the game, through the protection-password step.

#include "client/SafeBoxAmountDlg.h"

class CSafeBoxTakeDlg : public CSafeBoxAmountDlg {
    DECLARE_DYNAMIC(CSafeBoxTakeDlg)
public:
    static constexpr UINT IDD = 172;
    static constexpr UINT kAmountId = 210;

    explicit CSafeBoxTakeDlg(CWnd* pParentWnd = nullptr) : CSafeBoxAmountDlg(IDD, kAmountId, TRUE, pParentWnd) {}

protected:
    void OnOK() override;
};
