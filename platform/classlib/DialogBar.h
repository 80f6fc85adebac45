#pragma once
// CDialogBar, a control bar made from a child dialog template: docked along
// its frame's edge at the template's height (or width), its controls' commands
// going on to the frame.

#include "platform/classlib/ControlBar.h"

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar() = default;

    // nStyle: the CBRS_ alignment, border and tool-tip bits; nID the bar's
    // child id. The bar is shown and the frame laid out again. When no
    // window is made the object stays usable (it does not delete itself).
    using CControlBar::Create;
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    BOOL Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID);
};
