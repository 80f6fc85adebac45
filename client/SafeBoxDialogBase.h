#pragma once
// CSafeBoxDialogBase, what the five safe-box dialogs share: the skin paints
// their background, a one-pixel line in the skin's colour 2 runs along the
// top of separator 204, and static texts paint transparently over it.

#include "platform/classlib.h"

class CSafeBoxDialogBase : public CDialog {
    DECLARE_DYNAMIC(CSafeBoxDialogBase)
public:
    static constexpr UINT kSeparatorId = 204;
    // The skin's colour of the separator line.
    static constexpr int kSeparatorColorIndex = 2;

    CSafeBoxDialogBase(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

protected:
    // The skin paints the background.
    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    // Separator 204 at x 10, the given y, the client width less 20, 2 high.
    void PlaceSeparator(int y);
    // The client height times num / den (where the separator goes).
    int ClientHeightPart(int num, int den) const;
    // Gives the control the font (it must outlive the control).
    static void ApplyFont(CWnd* control, const CFont& font);
    // The control's text, at most maxChars bytes.
    std::string ControlText(UINT id, int maxChars) const;
};
