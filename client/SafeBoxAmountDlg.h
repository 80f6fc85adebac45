#pragma once
// CSafeBoxAmountDlg, the common part of the deposit and take dialogs: the
// game's name in bold, the amount box (a drop-down with an edit field) that
// lists the recent amounts of its kind, and the remembering of an amount
// that went through.

#include <string>
#include <vector>

#include "client/SafeBoxDialogBase.h"

class CSafeBoxAmountDlg : public CSafeBoxDialogBase {
    DECLARE_DYNAMIC(CSafeBoxAmountDlg)
public:
    static constexpr UINT kNameId = 208;
    static constexpr int kBoldFontHeight = 16;
    static constexpr int kListItemHeight = 16;

    void SetGameName(const std::string& name) { m_strGameName = name; }
    // The two preset words; the second, above 0, is the starting amount.
    void SetPresetWords(int word0, int word1) {
        m_nPreset0 = word0;
        m_nPreset1 = word1;
    }
    const std::vector<int>& GetRecentAmounts() const { return m_recentAmounts; }

protected:
    // take: the take dialog (key Take) or the deposit dialog (key Save).
    CSafeBoxAmountDlg(UINT nIDTemplate, UINT amountId, BOOL take, CWnd* pParentWnd);

    BOOL OnInitDialog() override;

    // TRUE with the amount in the amount box; otherwise (no number, 0 or
    // less, or too large for an amount) asks for an amount and puts the
    // focus back to the box.
    BOOL ReadAmount(int& amount);
    // Remembers an amount that went through, in the list and in the game ini.
    void RememberAmount(int amount);
    // Adds an amount to the amount box's list (item data = the amount).
    void ListAmount(int amount);

    UINT m_nAmountId = 0;
    BOOL m_bTake = FALSE;
    // Fields in the order of the design.
    int m_nPreset0 = 0;
    int m_nPreset1 = 0;
    std::vector<int> m_recentAmounts;
    CFont m_boldFont;
    std::string m_strGameName;
    CComboBox m_amountBox;
};
