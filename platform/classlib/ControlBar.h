#pragma once
// CControlBar, a bar docked along an edge of its frame (the dialog bar). The
// frame asks each visible bar for its fixed size and gives it a strip of its
// client area; the bar draws the borders its CBRS_BORDER_ style asks for
// outside its client area, and routes the commands and notifications of its
// controls that it does not handle itself on through its frame (as a menu
// command goes: the active view, its document, the frame, the application).

#include "platform/classlib/FrameIds.h"
#include "platform/classlib/Wnd.h"

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }

    // The bar's size along its frame's edge; with bStretch the length is
    // whatever the frame gives it.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // The strip the bar takes from the rest of its frame's client area (by
    // its alignment), which shrinks by it.
    CRect TakeFrameSpace(CRect& rest);
    // Pixels of border on each side, by the CBRS_BORDER_ bits.
    CRect GetBorders() const;

    // The bar's own map, then its frame's routing.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    CControlBar() = default;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Asks the frame to lay the bars out again (after the bar was made).
    void RecalcParentLayout();

    DWORD m_dwStyle = 0;  // CBRS_ bits
    CSize m_sizeDefault{0, 0};

private:
    void DrawBorders();
};
